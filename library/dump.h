#pragma once
// A compiled kind shown as a document source again: questions with their
// types and conditions as expressions, help, hints, and the segments decoded
// with their conditions. Building the dump gives the same data files.

#include <string>

#include "library/kindfiles.h"

namespace vd {

// The menu entry of a kind, when a menu file lists it.
struct KindMenuEntry {
  std::string title;
  std::vector<std::string> description;
  std::string files;
};

// UTF-8 YAML; without a menu entry the title is the base name and the file
// specification a placeholder to be set.
std::string DumpKind(const CompiledKind& kind, const KindMenuEntry* entry);

}  // namespace vd
