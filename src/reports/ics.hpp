// iCalendar (RFC 5545) text for one appointment: one VCALENDAR holding one
// one-hour VEVENT. Pure text building, no I/O; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "store/appointments.hpp"

namespace qb {

// A stored date or instant as an iCalendar UTC date-time: the first 8 digits
// before the first "T" and the first 6 after it, each padded with "0" on the
// right. "2025-03-04T15:30:00.000Z" → "20250304T153000Z".
std::string ics_date_time(std::string_view stored);

// TEXT escaping: \ ; , doubled/escaped, a line feed as "\n", carriage returns dropped.
std::string ics_escape(std::string_view text);

// One content line "name:value" ending in CRLF, folded when longer than 75
// octets: the first physical line holds at most 75 octets, each continuation
// line (its leading space included) at most 74, and a UTF-8 sequence is never
// split between lines.
std::string ics_property(std::string_view name, std::string_view value);

// The whole calendar file for `appt`. `now` (YYYY-MM-DDTHH:MM:SSZ) becomes
// DTSTAMP; `maker_domain` completes the event's UID.
std::string appointment_ics(const Appointment& appt, std::string_view now, std::string_view maker_domain);

}  // namespace qb
