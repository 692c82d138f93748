#pragma once

#include "compile/FrontEndWords.h"

#include <memory>

// The command line's words in the compile's messages: one line each, naming its options instead of
// the window's boxes.
std::shared_ptr<const FrontEndWords> commandLineWords();
