// Prints the command table as JSON, for the interface's contract test
// (web/src/bridge/commands.contract.test.ts): every command with its arguments
// in decoding order, each with its type and whether it may be left out.
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/command_table.hpp"

namespace {

const char* type_name(qb::ArgType type) {
  switch (type) {
    case qb::ArgType::String: return "string";
    case qb::ArgType::Bool: return "bool";
    case qb::ArgType::Int: return "int";
    case qb::ArgType::U32: return "u32";
    case qb::ArgType::Number: return "number";
    case qb::ArgType::StringList: return "stringList";
    case qb::ArgType::IntList: return "intList";
    case qb::ArgType::ByteList: return "byteList";
    case qb::ArgType::Object: return "object";
    case qb::ArgType::ObjectList: return "objectList";
    case qb::ArgType::List: return "list";
  }
  return "unknown";
}

}  // namespace

int main() {
  auto commands = nlohmann::json::array();
  for (const auto& command : qb::command_table()) {
    auto args = nlohmann::json::array();
    for (const auto& arg : command.args) {
      args.push_back({{"name", std::string(arg.name)}, {"type", type_name(arg.type)}, {"optional", arg.optional}});
    }
    commands.push_back({{"name", std::string(command.name)}, {"args", std::move(args)}});
  }
  std::cout << commands.dump(1) << '\n';
  return 0;
}
