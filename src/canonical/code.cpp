/*
 * Implements the sparse link code: a logical size plus entries sorted by index, each entry holding
 * a non-zero value, with absent indexes reading as 0. The builders, set and assign_writes all keep
 * that order and drop zeros. print expands the code to the dense "value " form by copying runs of
 * zeros from a shared block. first_difference walks two entry lists in step to find the lowest
 * index at which their dense codes differ.
 */
#include "canonical/code.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

#include "base/fatal.h"

namespace murex {
namespace {

// Entry indexes are stored as uint32, so the largest code has 2^32 entries, with indexes 0 to
// 2^32-1.
constexpr std::size_t max_size = std::size_t{std::numeric_limits<std::uint32_t>::max()} + 1;

void check_size(std::size_t size) {
  if (size > max_size) fatal("A pattern is too large for its link code");
}

// Writes `count` dense zeros ("0 " each) in blocks.
void write_zeros(std::ostream& out, std::size_t count) {
  static const std::string block = [] {
    std::string s;
    for (int k = 0; k < 512; ++k) s += "0 ";
    return s;
  }();
  // The block holds 512 "0 " pairs, so a run of 1300 zeros is written as 512, 512 and 276.
  const std::size_t per_block = block.size() / 2;
  while (count > 0) {
    const std::size_t now = count < per_block ? count : per_block;
    out.write(block.data(), static_cast<std::streamsize>(2 * now));
    count -= now;
  }
}

}  // namespace

Code::Code(std::span<const std::uint32_t> dense) : size_(dense.size()) {
  check_size(size_);
  for (std::size_t k = 0; k < dense.size(); ++k) {
    if (dense[k] != 0) entries_.push_back({static_cast<std::uint32_t>(k), dense[k]});
  }
}

Code Code::of_size(std::size_t size) {
  check_size(size);
  Code code;
  code.size_ = size;
  return code;
}

std::uint32_t Code::at(std::size_t index) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), index,
                                      [](const Code_entry& e, std::size_t i) { return e.index < i; });
  return found != entries_.end() && found->index == index ? found->value : 0;
}

std::vector<std::uint32_t> Code::dense() const {
  std::vector<std::uint32_t> out(size_, 0);
  for (const Code_entry& e : entries_) out[e.index] = e.value;
  return out;
}

void Code::set(std::size_t index, std::uint32_t value) {
  if (index >= size_) MUREX_INTERNAL_ERROR();
  const auto i = static_cast<std::uint32_t>(index);
  // Fast path for building in index order: a new highest index is appended without a search, and a
  // zero there needs no entry.
  if (entries_.empty() || entries_.back().index < i) {
    if (value != 0) entries_.push_back({i, value});
    return;
  }
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), i,
                                   [](const Code_entry& e, std::uint32_t x) { return e.index < x; });
  // An existing entry is overwritten, or erased when the new value is 0; otherwise a non-zero
  // value is inserted at its sorted place.
  if (at != entries_.end() && at->index == i) {
    if (value != 0) {
      at->value = value;
    } else {
      entries_.erase(at);
    }
  } else if (value != 0) {
    entries_.insert(at, Code_entry{i, value});
  }
}

// The caller must supply entries already sorted by index, in range and non-zero; none of this is
// checked here.
void Code::assign_entries(std::vector<Code_entry> entries) { entries_ = std::move(entries); }

void Code::assign_writes(std::vector<Code_entry> writes) {
  std::stable_sort(writes.begin(), writes.end(),
                   [](const Code_entry& x, const Code_entry& y) { return x.index < y.index; });
  std::size_t kept = 0;
  for (std::size_t k = 0; k < writes.size(); ++k) {
    if (writes[k].index >= size_) MUREX_INTERNAL_ERROR();
    // The stable sort keeps writes to one index in their original order, so skipping all but the
    // last keeps the latest value for each index.
    if (k + 1 < writes.size() && writes[k + 1].index == writes[k].index) continue;
    if (writes[k].value != 0) writes[kept++] = writes[k];
  }
  writes.resize(kept);
  entries_ = std::move(writes);
}

void Code::print(std::ostream& out) const {
  std::size_t next = 0;
  for (const Code_entry& e : entries_) {
    // Entries are sorted, so e.index is never below next, and the gap is the number of zeros
    // before this entry.
    write_zeros(out, e.index - next);
    out << e.value << ' ';
    next = std::size_t{e.index} + 1;
  }
  write_zeros(out, size_ - next);
}

Code_difference first_difference(const Code& a, const Code& b) {
  const std::size_t limit = a.size() < b.size() ? a.size() : b.size();
  const auto& ea = a.entries();
  const auto& eb = b.entries();
  std::size_t i = 0;
  std::size_t j = 0;
  // Equal entries at equal indexes are passed over; the first entry that has
  // no equal partner marks the first difference, provided it lies below the
  // shorter length.
  while (i < ea.size() && j < eb.size() && ea[i] == eb[j]) {
    ++i;
    ++j;
  }
  Code_difference d;
  const bool more_a = i < ea.size();
  const bool more_b = j < eb.size();
  // Identical entry lists mean identical dense codes up to the shorter size.
  if (!more_a && !more_b) return d;
  // Whichever list's next entry has the lower index differs there, with 0 on the other side; equal
  // indexes mean the two values differ.
  if (more_a && (!more_b || ea[i].index < eb[j].index)) {
    d.index = ea[i].index;
    d.a = ea[i].value;
  } else if (more_b && (!more_a || eb[j].index < ea[i].index)) {
    d.index = eb[j].index;
    d.b = eb[j].value;
  } else {
    d.index = ea[i].index;
    d.a = ea[i].value;
    d.b = eb[j].value;
  }
  // A difference at or beyond the shorter size is not reported: codes of sizes 3 and 5 whose
  // entries differ only at index 4 give found false.
  d.found = d.index < limit;
  if (!d.found) d = Code_difference{};
  return d;
}

void PrintTo(const Code& code, std::ostream* out) {
  *out << "{ ";
  code.print(*out);
  *out << "} (" << code.entries().size() << " non-zero)";
}

}  // namespace murex
