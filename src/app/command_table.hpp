// The command table: the one registry of command names, their arguments (in
// decoding order), the thread each runs on and whether it starts with the
// locked guard. Immutable after start-up; safe to read from any thread.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace qb {

enum class ArgType {
  String,
  Bool,
  Int,     // 64-bit signed
  U32,
  Number,  // 64-bit float
  StringList,
  IntList,
  ByteList,  // array of integers 0..255
  Object,    // a record decoded by its command (NewDocument, PayInput, …)
  ObjectList,
  List,  // array of values of any type, each decoded by its command
};

struct ArgSpec {
  std::string_view name;
  ArgType type;
  bool optional = false;  // absent and null both mean "not given"
};

// Ui: the one serial thread, in arrival order. Worker: the small pool of the
// worker commands. Recognition: a thread of its own for reading page images,
// which takes seconds a page and needs neither the vault nor the lock, so
// serial commands never queue behind it; pages are read one at a time.
enum class CommandThread { Ui, Worker, Recognition };

// Guard::Yes: the bridge takes the AppState lock and refuses with `locked`
// before the command runs. Guard::No: the command manages state itself.
enum class Guard { No, Yes };

struct CommandSpec {
  std::string_view name;
  std::vector<ArgSpec> args;
  CommandThread thread;
  Guard guard;
};

const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(std::string_view name);

}  // namespace qb
