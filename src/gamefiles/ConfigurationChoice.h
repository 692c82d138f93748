#pragma once

#include <QString>

namespace modUCC {

class Installation;

// The custom configuration's name as "Compile File" completes it: ".ini" appended to a name of
// two or more characters that lacks it.
QString completeIniName(const QString& iniText);

// The configuration a compile names to the compiler, before "Add to EditPackages" makes its copy.
struct ConfigurationChoice {
    QString folder;        // the folder that holds it: System, or a native port's preference folder
    QString name;          // its bare name, as its folder lists it ("UT2004.ini"); empty when there is none
    QString missingCustom; // the custom configuration asked for, completed, when System does not hold it
    QString path;          // the file, native, as its folder lists it; empty when there is none
};

// A custom configuration named by iniText that exists in System wins; else the game's own, in
// System (DetectGame), else in the game's preference folder. missingCustom is set only when the
// game folder exists.
ConfigurationChoice chooseConfiguration(const Installation& installation, const QString& iniText);

// For the command line: "Nope.ini was not found in /home/me/ut2004/System." when iniText names a
// configuration that System does not hold ("Nope.ini in /home/me/ut2004/System is not a regular
// file." when what it holds under that name is no file, such as a pipe); empty otherwise.
QString missingConfigurationMessage(const Installation& installation, const QString& iniText);

// For the console's first line when the window falls back from a missing custom configuration:
// "Nope.ini was not found in System; compiling with UT2004.ini."
QString configurationFallbackNote(const ConfigurationChoice& choice);

} // namespace modUCC
