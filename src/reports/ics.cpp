/*
 * Builds calendar text for an appointment by appending its properties in order to one string. Free
 * text passes through ics_escape first and ics_property second, because folding has to count the
 * octets that escaping adds; dates are reduced to their digits instead. Optional fields that are
 * absent or empty leave no line.
 */
#include "reports/ics.hpp"

#include <cstddef>

namespace qb {

namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::size_t kFirstLineOctets = 75;
constexpr std::size_t kContinuationOctets = 74;  // the leading space included

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first `count` ASCII digits of `part`, padded with '0' on the right.
std::string digits(std::string_view part, std::size_t count) {
  std::string out;
  for (char c : part) {
    if (out.size() == count) break;
    if (is_digit(c)) out += c;
  }
  // The loop stops at count, so this only ever pads: "15:30" gives "1530", then "153000".
  out.resize(count, '0');
  return out;
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Octets of the character starting at `i`: the byte and the continuation
// bytes after it (at most four in all). Malformed text still never has a
// sequence cut in two.
std::size_t char_octets(std::string_view s, std::size_t i) {
  // Starting at 1 keeps fold moving forward even on a stray continuation byte.
  std::size_t n = 1;
  while (n < 4 && i + n < s.size() && is_continuation_byte(s[i + n])) ++n;
  return n;
}

std::string fold(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 36 + 2);
  std::size_t used = 0;
  std::size_t limit = kFirstLineOctets;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = char_octets(line, i);
    // The break goes before a character that does not fit: with 74 octets used, a two-octet one
    // moves to the next line.
    if (used + n > limit) {
      out += kCrlf;
      out += ' ';
      // The leading space counts, so a continuation carries at most 73 octets of text: 149 ASCII
      // octets split into 75, 73 and 1.
      used = 1;
      limit = kContinuationOctets;
    }
    out.append(line.substr(i, n));
    used += n;
    i += n;
  }
  return out;
}

void add_if_present(std::string& out, std::string_view name, const std::optional<std::string>& value) {
  if (value && !value->empty()) out += ics_property(name, ics_escape(*value));
}

}  // namespace

std::string ics_date_time(std::string_view stored) {
  std::size_t t = stored.find('T');
  std::string_view date = stored.substr(0, t);
  // Without a "T" the time is empty and pads to zeros: "2025-03-04" gives "20250304T000000Z".
  std::string_view time = t == std::string_view::npos ? std::string_view() : stored.substr(t + 1);
  return digits(date, 8) + "T" + digits(time, 6) + "Z";
}

std::string ics_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the backslashes added here are not escaped again.
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ';': out += "\\;"; break;
      case ',': out += "\\,"; break;
      case '\n': out += "\\n"; break;
      case '\r': break;
      default: out += c;
    }
  }
  return out;
}

std::string ics_property(std::string_view name, std::string_view value) {
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append(":").append(value);
  if (line.size() > kFirstLineOctets) line = fold(line);
  return line.append(kCrlf);
}

std::string appointment_ics(const Appointment& appt, std::string_view now, std::string_view maker_domain) {
  std::string out;
  out.append("BEGIN:VCALENDAR").append(kCrlf);
  out += ics_property("VERSION", "2.0");
  out += ics_property("PRODID", "-//Quillbrook//Appointments//EN");
  out += ics_property("CALSCALE", "GREGORIAN");
  out.append("BEGIN:VEVENT").append(kCrlf);
  // Built from the id, so exporting an appointment again under the same domain repeats the UID and
  // a calendar can match the two.
  out += ics_property("UID", "corvane-appt-" + std::to_string(appt.id) + "@" + std::string(maker_domain));
  out += ics_property("DTSTAMP", ics_date_time(now));
  out += ics_property("DTSTART", ics_date_time(appt.scheduled_at));
  out += ics_property("DURATION", "PT1H");
  out += ics_property("SUMMARY", ics_escape(appt.title));
  add_if_present(out, "LOCATION", appt.location);
  // Escaping keeps a comma inside the type from splitting it into two categories.
  add_if_present(out, "CATEGORIES", appt.appt_type);
  add_if_present(out, "DESCRIPTION", appt.notes_before);
  out.append("END:VEVENT").append(kCrlf);
  out.append("END:VCALENDAR").append(kCrlf);
  return out;
}

}  // namespace qb
