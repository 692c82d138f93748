#pragma once

#include "compile/CompileRequest.h"

// The window's words for the choices that a compile's messages give as reasons: its check boxes.
inline ChoiceWords windowChoiceWords() {
    return {QStringLiteral("\"Delete If Exists\" is off"), QStringLiteral("\"Add to EditPackages\" is off")};
}
