// SPDX-License-Identifier: MIT
// The later start's request reader on any bytes, in pieces of any size: the framing has one
// spelling for each list of arguments, so a request the reader takes as complete must be exactly
// the one written for its arguments, and every beginning of it must read as incomplete.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ui/form/later_start_message.h"

namespace {

using cellwarden::ui::LaterStartRequest;
using cellwarden::ui::LaterStartRequestReader;
using State = LaterStartRequestReader::State;

[[noreturn]] void Fail(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "%s: %zu bytes\n", what, bytes.size());
  std::abort();
}

}  // namespace

// The first byte is the size of the pieces; the rest arrives in them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 64 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  LaterStartRequestReader reader;
  size_t taken = 0;
  State state = State::kIncomplete;
  while (taken < bytes.size() && state == State::kIncomplete) {
    const std::string_view next = bytes.substr(taken, piece);
    state = reader.Add(next);
    taken += next.size();
  }
  if (state != State::kComplete) {
    if (!reader.Arguments().empty()) Fail("arguments without a complete request", bytes);
    return 0;
  }
  const std::optional<std::string> written = LaterStartRequest(reader.Arguments());
  if (!written || *written != bytes.substr(0, taken)) Fail("complete, but not as written", bytes);
  if (taken < bytes.size() && reader.Add(bytes.substr(taken)) != State::kMalformed) {
    Fail("bytes after a request were taken", bytes);
  }
  return 0;
}
