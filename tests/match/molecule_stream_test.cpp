// murex-match on molecule files read a block at a time: bad records with
// and without --strict, gzipped files read as they are, and files of more
// molecules than a block giving the same rows as the whole file would.

#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "match_test_support.h"
#include "support/run_murex.h"

namespace murex::match {
namespace {

namespace fs = std::filesystem;
using murex::test::Scratch_dir;
using test::patterns_json;
using test::run;

// 1: C-N single; 2: a lone O.
const std::string patterns = patterns_json(
    false,
    "{\"pattern\": 1, \"nodes\": [\"C\", \"N\"], \"links\": [{\"from\": 1, \"to\": 2, \"label\": \"single\"}]},\n"
    "{\"pattern\": 2, \"nodes\": [\"O\"], \"links\": []}");

// An SDF record of ethanol, without "M  END" when `end` is false.
std::string ethanol(const std::string& title, bool end = true) {
  // The record runs 11 lines: title, program line, blank comment line, counts line (3 atoms, 2
  // bonds), three atom lines, two bond lines, "M  END" and "$$$$". Without the end line it runs
  // 10. Ethanol has an O but no N, so its row is 0,1.
  return title + "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                 "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    1.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    2.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "  1  2  1  0\n  2  3  1  0\n" +
         (end ? "M  END\n" : "") + "$$$$\n";
}

// A failing ASSERT returns from this void function. gzwrite reports how many uncompressed bytes it
// took, so a short write is caught.
void write_gzipped(const fs::path& path, const std::string& text) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  ASSERT_EQ(gzclose(file), Z_OK);
}

// Each case holds one bad record among three and gives what --strict prints, the rows printed
// without it, and the start of the rejects line.
struct Bad_file_case {
  const char* name;
  const char* file;
  std::string text;
  std::string error;     // with --strict, after "<file>:"
  std::string rows;      // without: "number,source_id,cells" per row
  std::string rejects;   // the rejects file after its header, "<file>" for the file's name
};

class Bad_records : public ::testing::TestWithParam<Bad_file_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, Bad_records,
    ::testing::Values(
        Bad_file_case{"invalid_smiles", "m.smi", "CN a\n\nC%%x b\nO c\n", "3: molecule 2 cannot be read",
                      "1,a,1,0\n2,,,\n3,c,0,1\n", "<file>\t2\t3\tC%%x b\tmolecule 2 cannot be read"},
        Bad_file_case{"sdf_without_m_end", "m.sdf", ethanol("one") + ethanol("two", false) + ethanol("three"),
                      "12: molecule 2 (the record from line 12) has no \"M  END\" line before its \"$$$$\" line 21",
                      "1,one,0,1\n2,,,\n3,three,0,1\n", "<file>\t2\t12\ttwo\tmolecule 2 (the record from line 12) has no \"M  END\""},
        Bad_file_case{"gzipped_smiles", "m.smi.gz", "CN a\nC%%x b\nO c\n", "2: molecule 2 cannot be read",
                      "1,a,1,0\n2,,,\n3,c,0,1\n", "<file>\t2\t2\tC%%x b\tmolecule 2 cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

// murex-match's block size, in graphs.
constexpr std::size_t Block_matcher_rows = 2000;

// Turns newline-separated rows into CSV lines with the file name and a comma in front and a CRLF
// ending.
std::string crlf(const std::string& rows, const std::string& file) {
  std::string out;
  std::istringstream lines(rows);
  std::string line;
  while (std::getline(lines, line)) out += file + "," + line + "\r\n";
  return out;
}

TEST_P(Bad_records, KeepAnEmptyRowOrStopTheRunWithStrict) {
  const Bad_file_case& c = GetParam();
  Scratch_dir dir;
  dir.write("p.json", patterns);
  const fs::path file = dir.path() / c.file;
  // A name ending in .gz is written compressed and passed to the run under that name.
  if (file.extension() == ".gz") write_gzipped(file, c.text);
  else dir.write(c.file, c.text);
  const std::string p = (dir.path() / "p.json").string();

  // With --strict the first bad record ends the run with status 1. Only the expected prefix is
  // compared, since the message may go on.
  const auto strict = run({p, "--molecules", file.string(), "--strict"});
  EXPECT_EQ(strict.status, 1);
  const std::string expected_error = "murex-match: error: " + file.string() + ":" + c.error;
  EXPECT_EQ(strict.err.substr(0, expected_error.size()), expected_error) << strict.err;

  const fs::path rejects = dir.path() / "rejects.tsv";
  // Without --strict the run finishes, keeps an empty row in the bad record's place and lists the
  // record in the rejects file.
  const auto lenient = run({p, "--molecules", file.string(), "--rejects", rejects.string()});
  ASSERT_EQ(lenient.status, 0) << lenient.err;
  EXPECT_EQ(lenient.out, "file,graph_number,source_id,pattern_1,pattern_2\r\n" + crlf(c.rows, file.string()));
  EXPECT_NE(lenient.err.find(file.string() + ": 1 of 3 molecule records cannot be read; their rows have every pattern cell empty"),
            std::string::npos)
      << lenient.err;
  std::string expected_rejects = c.rejects;
  expected_rejects.replace(0, 6, file.string());
  const std::string written = murex::test::read_file(rejects);
  EXPECT_EQ(written.substr(0, written.find('\n') + 1), "file\trecord\tline\ttext\treason\n");
  // Only as much of the first record line as the expected text holds is compared, so the reason
  // may go on past it.
  EXPECT_EQ(written.substr(written.find('\n') + 1, expected_rejects.size()), expected_rejects) << written;
}

TEST(Unreadable_records, StrictAndRejectsNeedMoleculeFilesAndEachOther) {
  Scratch_dir dir;
  dir.write("p.json", patterns);
  dir.write("a.txt", "1 O\n");
  const std::string p = (dir.path() / "p.json").string();
  EXPECT_EQ(run({p, "-f", (dir.path() / "a.txt").string(), "--strict"}).err,
            "murex-match: --strict applies to molecule files (--molecules) only (murex-match -h shows the usage)\n");
  EXPECT_EQ(run({p, "-f", (dir.path() / "a.txt").string(), "--rejects", "r.tsv"}).err,
            "murex-match: --rejects applies to molecule files (--molecules) only (murex-match -h shows the usage)\n");
  // m.smi does not exist yet, so this pair of options is refused from the options alone, before
  // any file is opened.
  EXPECT_EQ(run({p, "--molecules", "m.smi", "--strict", "--rejects", "r.tsv"}).err,
            "murex-match: --rejects lists the records left unread, and --strict leaves none: give one of them "
            "(murex-match -h shows the usage)\n");
  dir.write("m.smi", "CN a\n");
  const std::string m = (dir.path() / "m.smi").string();
  // A --rejects path naming an input is refused, and the input stays as written.
  EXPECT_EQ(run({p, "--molecules", m, "--rejects", m}).err,
            "murex-match: error: " + m + ": is the molecule file " + m +
                ", an input of this run: give --rejects another file\n");
  const std::string out = (dir.path() / "out.csv").string();
  EXPECT_EQ(run({p, "--molecules", m, "--rejects", out, "-o", out}).err,
            "murex-match: error: " + out + ": is the -o file too: give --rejects another file\n");
  EXPECT_EQ(murex::test::read_file(m), "CN a\n");
}

TEST(Unreadable_records, KeepTheirPlaceAcrossBlocksAndAtTheEnd) {
  // Bad records at the start, at a block's edge and last: every row stays
  // where its record is.
  Scratch_dir dir;
  dir.write("p.json", patterns);
  std::string text = "C%%x bad\n";
  std::string expected = "1,,,\n";
  // count = 2 * 2000 + 3 = 4003 records. The bad ones are record 1 (written before the loop), 2000
  // and 2001 (the last of the first block and the first of the second) and 4003, the last. That
  // makes four, as the summary on standard error must say.
  const std::size_t count = 2 * Block_matcher_rows + 3;
  for (std::size_t k = 2; k <= count; ++k) {
    const bool bad = k == Block_matcher_rows || k == Block_matcher_rows + 1 || k == count;
    // Good records are C-N, so their cells are 1,0. Bad records keep their number, with an empty
    // id and empty cells.
    text += bad ? "C%%x m" + std::to_string(k) + "\n" : "CN m" + std::to_string(k) + "\n";
    expected += std::to_string(k) + (bad ? ",,," : ",m" + std::to_string(k) + ",1,0") + "\n";
  }
  dir.write("m.smi", text);
  const std::string m = (dir.path() / "m.smi").string();
  const auto lenient = run({(dir.path() / "p.json").string(), "--molecules", m});
  ASSERT_EQ(lenient.status, 0) << lenient.err;
  EXPECT_EQ(lenient.out, "file,graph_number,source_id,pattern_1,pattern_2\r\n" + crlf(expected, m));
  EXPECT_NE(lenient.err.find(m + ": 4 of " + std::to_string(count) + " molecule records cannot be read"),
            std::string::npos)
      << lenient.err;
}

// More molecules than one block, plain and gzipped: the rows of the whole
// file in order, numbered by position in the file, and a bad record far
// into the file named by its own line.
TEST(Molecule_stream, ManyMoleculesKeepTheirRowsAcrossBlocks) {
  Scratch_dir dir;
  dir.write("p.json", patterns);
  std::string text;
  std::string rows;
  const char* shapes[] = {"CN", "O", "CC"};
  const char* cells[] = {"1,0", "0,1", "0,0"};
  for (int k = 0; k < 4500; ++k) {
    // A blank line goes before every thousandth molecule, four in 4500, and none of them takes a
    // number.
    if (k % 1000 == 999) text += "\n";  // blank lines do not count as molecules
    text += std::string(shapes[k % 3]) + " m" + std::to_string(k + 1) + "\n";
    rows += std::to_string(k + 1) + ",m" + std::to_string(k + 1) + "," + cells[k % 3] + "\n";
  }
  dir.write("m.smi", text);
  // The same text gzipped must give identical rows, numbered from 1 again for its own file.
  write_gzipped(dir.path() / "g.smi.gz", text);
  const std::string p = (dir.path() / "p.json").string();
  const std::string m = (dir.path() / "m.smi").string();
  const std::string g = (dir.path() / "g.smi.gz").string();
  const auto result = run({p, "--molecules", m + "," + g, "-j", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "file,graph_number,source_id,pattern_1,pattern_2\r\n" + crlf(rows, m) + crlf(rows, g));

  // A gzipped file cut short is refused as such, not read as a shorter file.
  const std::string whole = murex::test::read_file(g);
  // Half the compressed bytes leaves a stream that stops partway, with the gzip trailer missing.
  dir.write("cut.smi.gz", whole.substr(0, whole.size() / 2));
  const std::string cut = (dir.path() / "cut.smi.gz").string();
  const auto cut_short = run({p, "--molecules", cut});
  EXPECT_EQ(cut_short.status, 1);
  // The expected prefix runs to the ": " after "be read", so the reason that follows is not
  // compared.
  EXPECT_EQ(cut_short.err.substr(0, cut_short.err.find(": ", cut_short.err.find("be read")) + 2),
            "murex-match: error: " + cut + ": cannot be read: ")
      << cut_short.err;

  dir.write("bad.smi", text + "C%%x late\n");
  const std::string bad = (dir.path() / "bad.smi").string();
  const auto failed = run({p, "--molecules", bad, "--strict"});
  EXPECT_EQ(failed.status, 1);
  // (a slow run may print a progress line first)
  const std::string error = failed.err.substr(failed.err.find("murex-match: error: "));
  EXPECT_EQ(error.substr(0, error.find(" cannot")), "murex-match: error: " + bad + ":4505: molecule 4501");
}

}  // namespace
}  // namespace murex::match
