// The start-up messages of start_messages.h, the port in Persian digits.
#include "start_messages.h"

namespace messages {
namespace {

// Each Persian digit in the literal takes two UTF-8 bytes, so digit d sits at byte offset 2*d. For
// example, 80 gives the bytes at offsets 16 and 0.
std::string persian(int number) {
  std::string out;
  for (char c : std::to_string(number)) out += std::string("۰۱۲۳۴۵۶۷۸۹").substr(static_cast<size_t>(c - '0') * 2, 2);
  return out;
}

}  // namespace

std::string portHeldByAnotherProgram(int port) {
  return "برنامه باز نشد: درگاه " + persian(port) +
         " این رایانه، که برنامه روی آن کار می‌کند، در دست برنامهٔ دیگری است. آن برنامه را ببندید و این برنامه را دوباره باز کنید.";
}

std::string portHeldByAnotherUser(int port) {
  return "برنامه باز نشد: این برنامه هم‌اکنون در حساب کاربری دیگری از این رایانه باز است و درگاه " + persian(port) +
         " را در دست دارد. هر بار فقط یک کاربر می‌تواند آن را باز کند؛ کاربر دیگر باید نخست برنامه را ببندد.";
}

// `why` is placed unchanged inside the parentheses.
std::string noToken(const std::string& why) {
  return "برنامه باز نشد: کلید ورود برنامه در پوشهٔ تنظیمات خوانده یا نوشته نشد (" + why + ").";
}

}  // namespace messages
