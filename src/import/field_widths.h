#pragma once

// The widths of the texts the import stages, as the bookkeeping tables hold them.
inline constexpr int fieldsize1 = 32;  // a category or class code: one level of a path (catcd, tagcd)
inline constexpr int fieldsize2 = 40;  // an account name (bank_desc) or a class description (tagde)
