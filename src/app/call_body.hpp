// Reading a call's body into JSON, within bounds a hostile page cannot push
// the process past. Both transports (the window's scheme and the loopback
// server) refuse bodies larger than kMaxCallBodyBytes before reading them
// whole; parse_body refuses nesting deeper than kMaxCallNesting while it
// parses, so no later step (decoding, scrubbing, serialising) ever walks a
// deep tree. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "app/args.hpp"
#include "app/json.hpp"

namespace qb {

// The largest call is `ocr_page` with a page image as an array of numbers:
// a 2400x2400 RGBA PNG that does not compress (a noisy scan) is about 23 MB,
// about 83 MB as decimal numbers with commas. bench/README.md has the figures.
inline constexpr std::size_t kMaxCallBodyBytes = 128u * 1024 * 1024;
inline constexpr int kMaxCallNesting = 256;

// The plain text of a refused oversized body (HTTP 413 on the wire).
std::string body_too_large_text();

// Parses a call body: empty (or only white space) means {}. Arrays of
// integers 0..255 given directly as members of the top-level object are held
// as binary values, one byte per element instead of one JSON node each, so a
// page image costs about its own size; decode_args turns them back into
// arrays for arguments that are not byte lists.
std::variant<Json, Rejection> parse_body(std::string_view body);

}  // namespace qb
