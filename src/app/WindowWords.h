#pragma once

#include "compile/FrontEndWords.h"

#include <memory>

// The window's words in the compile's messages: the original program's, naming its boxes by their
// captions.
std::shared_ptr<const FrontEndWords> windowWords();
