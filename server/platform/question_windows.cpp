/*
 * Asks a yes-or-no question in a right-to-left box, or appends it to the file
 * SARVEL_TEST_QUESTIONS names and answers from SARVEL_TEST_ANSWER.
 */
#include "platform/question_windows.h"

#include <windows.h>

#include <cstdio>

#include "platform/text_windows.h"

bool askYesNo(const std::string& question) {
  if (const std::wstring file = wintext::variable(L"SARVEL_TEST_QUESTIONS"); !file.empty()) {
    // If the file cannot be opened, the test answer is still returned.
    if (std::FILE* f = _wfopen(file.c_str(), L"ab")) {
      std::fputs((question + "\n").c_str(), f);
      std::fclose(f);
    }
    return wintext::variable(L"SARVEL_TEST_ANSWER") == L"yes";
  }
  return MessageBoxW(nullptr, wintext::wide(question).c_str(), L"Sarvel Price Manager",
                     MB_YESNO | MB_ICONQUESTION | MB_RTLREADING | MB_RIGHT | MB_SETFOREGROUND) == IDYES;
}
