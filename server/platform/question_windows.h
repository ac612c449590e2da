#pragma once
// A yes-or-no question to the user in a Persian, right-to-left message box.
// With SARVEL_TEST_QUESTIONS naming a file, no box is shown: the question is
// added to that file as a line of its own and answered no, or yes when
// SARVEL_TEST_ANSWER is "yes".
#include <string>

bool askYesNo(const std::string& question);
