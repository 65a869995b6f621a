// The run record's digest and its text: written and read back, and refused
// with the line when damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_murex.h"
#include "text/located_error.h"
#include "text/run_record.h"
#include "text/sha256.h"

namespace murex {
namespace {

TEST(Sha256, GivesTheStandardDigests) {
  // FIPS 180-4 examples, and lengths either side of the padding's block edge.
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes spans 15625 blocks of 64.
  EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // 55 bytes is the longest input whose padding, one marker byte plus an 8-byte length, still fits
  // a single 64-byte block (55 + 1 + 8 = 64); 64 bytes fill a block, so the padding needs a
  // second.
  EXPECT_EQ(sha256_hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  EXPECT_EQ(sha256_hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(Sha256, PrintsAFileByItsBytes) {
  test::Scratch_dir scratch;
  const auto file = scratch.path() / "a.txt";
  // Written in binary mode, so "\r\n" stays two bytes: 70000 + 2 = 70002, and the digest covers
  // both.
  std::ofstream(file, std::ios::binary) << std::string(70000, 'x') << "\r\n";
  const auto print = file_print(file);
  ASSERT_TRUE(print.has_value());
  EXPECT_EQ(print->bytes, 70002u);
  EXPECT_EQ(print->sha256, sha256_hex(std::string(70000, 'x') + "\r\n"));
  // A missing path and a directory both give no print.
  EXPECT_FALSE(file_print(scratch.path() / "missing").has_value());
  EXPECT_FALSE(file_print(scratch.path()).has_value());
}

TEST(Run_record, ReadsBackWhatItWrites) {
  test::Scratch_dir scratch;
  const auto& d = scratch.path();
  // A space is allowed in a class file name, unlike the tab refused below.
  std::ofstream(d / "a b.txt") << "1 C\n";
  std::ofstream(d / "murex.ini") << "#GEVALFUNC frequency 0\n";
  std::ofstream(d / "initial_status.out") << "status\n";
  // Two blocks, each closed by an "evaluation=" line, which the test expects record_run to count
  // as 2 patterns.
  std::ofstream(d / "good_pair.out") << "1\n\n1\n1\nevaluation= 1\n2\n\n1\n1\nevaluation= 1\n";
  // record_run prints the listed class files together with murex.ini, initial_status.out and
  // good_pair.out found in `d`.
  const auto record = record_run(d, {"a b.txt"});
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->patterns, 2u);
  const std::string text = run_record_text(*record);
  EXPECT_EQ(text.substr(0, text.find('\n')), "murex run record 1");
  // Each file line is tab-separated: kind, name, bytes= count and sha256= digest of the file's
  // content.
  EXPECT_NE(text.find("class_file\ta b.txt\tbytes=4\tsha256=" + sha256_hex("1 C\n") + "\n"), std::string::npos) << text;
  // The second argument names the source, as the "r" prefix in the damaged-record messages below
  // shows.
  const Run_record back = parse_run_record(text, "run_record.tsv");
  // Parsing the text and writing it again must give the same text, so no field is lost or
  // reformatted.
  EXPECT_EQ(run_record_text(back), text);
  // A name a line of the record cannot hold, and a missing file, give no record.
  EXPECT_FALSE(record_run(d, {"a\tb.txt"}).has_value());
  EXPECT_FALSE(record_run(d, {"missing.txt"}).has_value());
}

// The Python package writes the same text for the same folder
// (python/tests/test_run_record.py holds this text too).
TEST(Run_record, WritesTheDocumentedText) {
  test::Scratch_dir scratch;
  const auto& d = scratch.path();
  std::ofstream(d / "a.txt") << "1 C\n";
  std::ofstream(d / "murex.ini") << "#GEVALFUNC frequency 0\n";
  std::ofstream(d / "initial_status.out") << "s\n";
  std::ofstream(d / "good_pair.out") << "1\n\n1\n1\nevaluation= 1\n";
  const auto record = record_run(d, {"a.txt"});
  ASSERT_TRUE(record.has_value());
  // bytes=23 is the length of "#GEVALFUNC frequency 0\n" and bytes=21 that of the good_pair.out
  // text; only the good_pairs line carries a patterns= field.
  EXPECT_EQ(run_record_text(*record),
            "murex run record 1\n"
            "# What the run read and wrote; murex-report checks the run folder against it.\n"
            "class_file\ta.txt\tbytes=4\tsha256=6f1f7902ef7b2ab66f1d176f4d9cf11334a4ea0111218825a6bbe25c14eb27c7\n"
            "settings\tmurex.ini\tbytes=23\tsha256=aee56114b69ecc89ee92c9e1f9fa5bb9c833f835be7188ea5121732efad3c5b8\n"
            "status\tinitial_status.out\tbytes=2\tsha256=cbc80bb5c0c0f8944bf73b3a429505ac5cde16644978bc9a1e74c5755f8ca556\n"
            "good_pairs\tgood_pair.out\tbytes=21\tsha256=721ddab5ead70d8003ab31dfe83578c7f6d06547200d80e5524ca3928964b539"
            "\tpatterns=1\n");
}

// One damaged text: `name` labels the trace and `message` is the full expected what() text.
struct Damaged_record {
  const char* name;
  std::string text;
  std::string message;
};

TEST(Run_record, RefusesADamagedRecordWithItsLine) {
  // 64 lower-case hex digits have the right form, so the sample lines are valid and each case
  // fails only at the damage it carries.
  const std::string digest(64, 'a');
  const std::string good = "good_pairs\tgood_pair.out\tbytes=1\tsha256=" + digest + "\tpatterns=0\n";
  const std::string status = "status\tinitial_status.out\tbytes=1\tsha256=" + digest + "\n";
  const std::string file = "class_file\ta.txt\tbytes=1\tsha256=" + digest + "\n";
  const std::string head = "murex run record 1\n";
  // Every refusal message ends with this advice.
  const std::string tail = " (a damaged run record: remove it to report without its checks)";
  const std::vector<Damaged_record> cases = {
      {"empty", "", "r:1: is not a run record: its first line must be \"murex run record 1\"" + tail},
      {"another version", "murex run record 12\n", "r:1: is a run record of version \"12\"; this program reads version 1" + tail},
      {"an unknown entry", head + "weights\tefrl.ini\n", "r:2: unknown entry \"weights\" (class_file, settings, status or good_pairs)" + tail},
      {"a field missing", head + "class_file\ta.txt\tbytes=1\n", "r:2: a class_file line has 4 tab-separated fields, this one 3" + tail},
      {"a short digest", head + "class_file\ta.txt\tbytes=1\tsha256=abc\n",
       "r:2: expected \"sha256=<64 lower-case hex digits>\", found \"sha256=abc\"" + tail},
      {"a negative size", head + "class_file\ta.txt\tbytes=-1\tsha256=" + digest + "\n", "r:2: \"bytes=-1\" is not a whole count" + tail},
      {"a count too large", head + file + status + "good_pairs\tgood_pair.out\tbytes=1\tsha256=" + digest + "\tpatterns=9999999999999999999\n",
       "r:4: \"patterns=9999999999999999999\" is not a whole count" + tail},
      {"no class file", head + status + good, "r: names no class_file" + tail},
      {"two status lines", head + file + status + status + good, "r:4: a second status line" + tail},
      {"no good pairs", head + file + status, "r: has no good_pairs line" + tail},
      {"a carriage return", head + "class_file\ta.txt\tbytes=1\tsha256=" + digest + "\r\n",
       "r:2: expected \"sha256=<64 lower-case hex digits>\", found \"sha256=" + digest + "\r\"" + tail},
  };
  // A case that parses falls to ADD_FAILURE; only Located_error is caught, so any other exception
  // escapes and fails the test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parse_run_record(c.text, "r");
      ADD_FAILURE() << "accepted";
    } catch (const Located_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // A # line and a blank line after the header are accepted.
  EXPECT_NO_THROW(parse_run_record(head + "# a note\n\n" + file + status + good, "r"));
}

}  // namespace
}  // namespace murex
