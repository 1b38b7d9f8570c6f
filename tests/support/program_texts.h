// SPDX-License-Identifier: MIT
// What the program shows and expects, as the tests and benchmarks see it.
#pragma once

#include <string>

inline const std::string WINDOW_TITLE = "Kestrabel (Quessadel Elvarin)";
inline const std::string QUESTION_TITLE = "Start FullScreen?";
inline const std::string QUESTION_TEXT = "Click Yes to go to full screen (Recommended)";
// What the program prints after the driver strings.
inline const std::string KEY_HELP = "\nTouches :\n"
                                    "\ta - Activation/Arret de l'antialiasing\n"
                                    "\tp - Mode pause\n"
                                    "\tESC - Quitter\n";
// What the program prints on Esc.
inline const std::string CREDITS = "\nAuteur: Elvarin Quessadel\nhttps://quessadel.example/\n";
// The character GLUT delivers for Esc, which quits.
constexpr int ESCAPE_CHARACTER = 27;
