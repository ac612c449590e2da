#pragma once
// Starting the program when the user logs on to Windows: a value of the
// user's own Run key (HKEY_CURRENT_USER), which needs no administrator.
namespace logon {

// Whether the program starts at logon.
bool on();
// Turns starting at logon on or off.
void set(bool start);
// When it is on, points it at the executable where it lies now.
void mend();

}  // namespace logon
