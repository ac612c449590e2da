#pragma once
// How the store's database (MariaDB, utf8mb4_unicode_ci) compares SKUs: WooCommerce looks a SKU up
// and checks it is free with plain SQL equality, so these differences never tell two SKUs apart.

#include <string>
#include <string_view>

namespace wcstand {

// The form two SKUs share exactly when the database counts them equal: Persian (U+06F0-U+06F9),
// Arabic-Indic (U+0660-U+0669) and ASCII digits are one digit, ASCII letter case is ignored, and a
// zero-width non-joiner (U+200C, the half-space) is ignored. Everything else stays apart, among it
// Arabic yeh (U+064A) and Persian yeh (U+06CC), and an en dash and a hyphen.
std::string collationKey(std::string_view sku);

}  // namespace wcstand
