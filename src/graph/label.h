#pragma once
// Labels and label tables.
//
// A label is an entry of a table: its number (1, 2, 3 ... in order of first
// appearance; 0 only for the placeholder of removed nodes), its name, and the
// count of elements carrying it. A node label may name the chunk it stands
// for (not owned).
//
// Labels are shared by the branches of the beam: a label never changes once
// made (its chunk is set once, right after), so a table cloned for a new
// branch shares every entry of the source, and each branch then appends the
// labels of its own chunks. Tables hold their entries by shared pointer; a
// label lives while some branch's table holds it, and every graph, pair and
// chunk that points to a label belongs to branches whose tables hold it.
// The counts are those of the data as read (the initial status report is
// their one reader); chunking does not keep them.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace murex {

class Chunk;

class Label {
 public:
  Label(std::int32_t number, std::string name) : number_(number), name_(std::move(name)) {}
  virtual ~Label() = default;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;

  std::int32_t get_number() const { return number_; }
  const std::string& get_name() const { return name_; }
  std::int32_t get_count() const { return count_; }
  void increase_count(std::int32_t n) { count_ += n; }
  void decrease_count(std::int32_t n) { count_ -= n; }

  // "number name count", nothing after.
  void print(std::ostream& out) const;

 private:
  std::int32_t number_;
  std::string name_;
  std::int32_t count_ = 0;
};

class Node_label final : public Label {
 public:
  using Label::Label;
  Chunk* get_chunk() const { return chunk_; }
  void set_chunk(Chunk* chunk) { chunk_ = chunk; }

 private:
  Chunk* chunk_ = nullptr;  // the chunk this label names; not owned
};

class Link_label final : public Label {
 public:
  using Label::Label;
};

// A table of labels of one kind, in creation order; entry k has number k.
template <class L>
class Label_table {
 public:
  Label_table() = default;
  Label_table(const Label_table&) = delete;
  Label_table& operator=(const Label_table&) = delete;

  // The entry named `name` (byte for byte), created when there is none.
  L* find_or_create(const std::string& name);
  // Always a new entry, numbered after the existing ones.
  L* create(const std::string& name);
  // Entry k, 1 <= k <= size.
  L* label_at(std::int32_t k) const { return labels_[static_cast<std::size_t>(k) - 1].get(); }
  // A cheap share: this empty table holds the very entries of `source`.
  void clone_from(const Label_table& source);
  std::int32_t get_size() const { return static_cast<std::int32_t>(labels_.size()); }
  // For every entry: " ", its print, "\n"; then one more "\n".
  void print(std::ostream& out) const;

 private:
  std::vector<std::shared_ptr<L>> labels_;
  // Name -> the first entry of that name, for find_or_create.
  std::unordered_map<std::string, L*> by_name_;
};

using Node_label_table = Label_table<Node_label>;
using Link_label_table = Label_table<Link_label>;

}  // namespace murex
