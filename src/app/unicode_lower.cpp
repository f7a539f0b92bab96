/*
 * Lower-cases UTF-8 by converting it to UTF-16, mapping that with ICU and converting back, with a
 * shortcut for pure ASCII. Each ICU step runs twice: first without a buffer to learn the length,
 * then into a string of exactly that size.
 */
#include "app/unicode_lower.hpp"

#include <unicode/ustring.h>

#include <algorithm>

namespace qb {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;

std::u16string to_utf16(std::string_view utf8) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = 0;
  // With no buffer ICU stores the length in needed and reports a buffer overflow, which is
  // expected here. err must be reset before the second call, because ICU functions do nothing when
  // it already holds a failure.
  u_strFromUTF8WithSub(nullptr, 0, &needed, utf8.data(), static_cast<int32_t>(utf8.size()), kReplacement, nullptr,
                       &err);
  std::u16string out(static_cast<size_t>(needed), u'\0');
  err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), needed, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), kReplacement,
                       nullptr, &err);
  // The buffer has no room for a terminating NUL, which ICU reports as a warning; U_SUCCESS
  // accepts warnings.
  return U_SUCCESS(err) ? out : std::u16string();
}

std::u16string lower16(const std::u16string& s) {
  // Full lower-casing can lengthen text (İ becomes two code units), so
  // measure first, then convert.
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = u_strToLower(nullptr, 0, s.data(), static_cast<int32_t>(s.size()), "", &err);
  std::u16string out(static_cast<size_t>(needed), u'\0');
  err = U_ZERO_ERROR;
  u_strToLower(out.data(), needed, s.data(), static_cast<int32_t>(s.size()), "", &err);
  // A failed mapping passes the text on unchanged, while a failed conversion gives an empty
  // string.
  return U_SUCCESS(err) ? out : s;
}

std::string to_utf8(const std::u16string& s) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8WithSub(nullptr, 0, &needed, s.data(), static_cast<int32_t>(s.size()), kReplacement, nullptr, &err);
  std::string out(static_cast<size_t>(needed), '\0');
  err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, nullptr, s.data(), static_cast<int32_t>(s.size()), kReplacement, nullptr,
                     &err);
  return U_SUCCESS(err) ? out : std::string();
}
}  // namespace

std::string unicode_lower(std::string_view utf8) {
  // ASCII text lower-cases to ASCII; skip the two conversions for it.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(utf8);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
  }
  return to_utf8(lower16(to_utf16(utf8)));
}

}  // namespace qb
