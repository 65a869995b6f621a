// Broken and hostile input against the real binary: every case ends with its
// result (status 0) or with one clear message and status 1, never a crash,
// a hang or a success over a lost result.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/run_murex.h"

namespace murex::test {
namespace {

// Every expected error line ends with a BEL character before its newline.
const std::string kBel = "\a";
const std::string kIni = "#CEVALFUNC frequency 0.5\n#GEVALFUNC frequency 0\n";
// The text holds two graphs separated by a blank line, each with node 2 linked to node 1 by label
// x.
const std::string kTwoGraphs = "1 a\n2 b 1(x)\n\n1 a\n2 b 1(x)\n";
// The default command line has one class whose data file is a.txt. The cases below pass "-c 2"
// with "-f a.txt,b.txt" for two classes.
const std::vector<std::string> kArgs = {"-c", "1", "-d", "0", "-s", "1", "-f", "a.txt", "-b", "1"};

std::string ini_with(const std::string& chunk, const std::string& good_pair) {
  return "#CEVALFUNC " + chunk + "\n#GEVALFUNC " + good_pair + "\n";
}

// One node line linking to `links` further nodes, then their lines.
std::string star(int links) {
  // star(20000) produces a single node line carrying 20000 link entries, followed by one short
  // line for each leaf.
  std::string text = "1 hub";
  for (int k = 2; k <= links + 1; ++k) text += " " + std::to_string(k) + "(e)";
  text += "\n";
  for (int k = 2; k <= links + 1; ++k) text += std::to_string(k) + " leaf\n";
  return text;
}

// The files are written into the scratch directory before the run. Each name in directories is
// created as a directory, which tests a read of something that is not a regular file.
struct Broken_case {
  const char* name;
  std::map<std::string, std::string> files;
  std::vector<std::string> directories;  // made in place of files
  int status;
  std::string err;  // exact; a successful run must write nothing to standard error
  std::vector<std::string> args = kArgs;
};

// The data text becomes a.txt next to the given murex.ini, which defaults to the minimal kIni.
std::map<std::string, std::string> data(const std::string& text, const std::string& ini = kIni) {
  return {{"a.txt", text}, {"murex.ini", ini}};
}

// The expected messages show how node numbers are reported. An over-large number is echoed without
// its sign and leading zeros, so "+000999…" appears as "999…". A link to a node that has no node
// line is named at the line where the link was written, even when it is found only at the graph's
// end.
const std::vector<Broken_case> kCases = {
    // Data files.
    {"EmptyDataFileIsAnError", data(""), {}, 1, "Error: no graph (file_name: a.txt)" + kBel + "\n"},
    {"BlankLinesOnlyAreNoGraph", data("\n\r\n\n"), {}, 1, "Error: no graph (file_name: a.txt)" + kBel + "\n"},
    {"EmptySecondClassFileIsNamed", {{"a.txt", kTwoGraphs}, {"b.txt", ""}, {"murex.ini", kIni}}, {}, 1,
     "Error: no graph (file_name: b.txt)" + kBel + "\n", {"-c", "2", "-d", "0", "-s", "1", "-f", "a.txt,b.txt", "-b", "1"}},
    {"LeadingBlankLineStillReads", data("\n1 a\n2 b 1(x)\n"), {}, 0, ""},
    {"BinaryDataFile", data(std::string("\x00\x01\xff\xfe\n\x00", 6)), {}, 1,
     "Error: child_node (file_name: a.txt, line: 1)" + kBel + "\n"},
    {"DataFileIsADirectory", {{"murex.ini", kIni}}, {"a.txt"}, 1, "Error: Unable to read a.txt" + kBel + "\n"},
    {"MissingDataFile", {{"murex.ini", kIni}}, {}, 1, "Error: Unable to open a.txt" + kBel + "\n"},
    {"NulByteInsideALabel", data(std::string("1 a\0b\n2 b 1(x\0y)\n", 17)), {}, 0, ""},
    {"NulByteAloneOnALine", data(std::string("1 a\n\0\n", 6)), {}, 1,
     "Error: child_node (file_name: a.txt, line: 2)" + kBel + "\n"},
    {"NonUtf8Labels", data("1 \xff\xfe\n2 \xc3 1(\x80)\n"), {}, 0, ""},
    {"VeryLongLine", data(star(20000)), {}, 0, "", {"-c", "1", "-d", "0", "-s", "1", "-f", "a.txt", "-b", "0"}},
    {"VeryLongLabels", data("1 " + std::string(1000000, 'n') + "\n2 b 1(" + std::string(1000000, 'l') + ")\n"), {},
     0, ""},
    {"LinkToNodeTwoThousandMillion", data("1 a\n2 b 2000000000(x)\n"), {}, 1,
     "Error: child_node 2000000000 has no node line (file_name: a.txt, line: 2)" + kBel + "\n"},
    {"LinkToANumberBeyondAnyIntegerNamesItAsWritten", data("1 a\n2 b +00099999999999999999999999(x)\n"), {}, 1,
     "Error: child_node 99999999999999999999999 has no node line (file_name: a.txt, line: 2)" + kBel + "\n"},
    {"LinkToTheLargestNodeNumberIsReportedAtTheGraphEnd", data("1 a\n2 b 2147483647(x)\n3 c\n\n1 a\n"), {}, 1,
     "Error: child_node 2147483647 has no node line (file_name: a.txt, line: 2)" + kBel + "\n"},
    {"LinkToNodeZero", data("1 a\n2 b 0(x)\n"), {}, 1, "Error: child_node (file_name: a.txt, line: 2)" + kBel + "\n"},
    {"LinkToANegativeNode", data("1 a\n2 b -3(x)\n"), {}, 1,
     "Error: child_node (file_name: a.txt, line: 2)" + kBel + "\n"},
    {"NegativeAndZeroNodeNumbersAreNotRead", data("-5 a\n0 b 1(x)\n"), {}, 0, ""},
    {"DuplicateNodeLinesAreTwoNodes", data("1 a\n1 a\n2 b 1(x) 2(y)\n"), {}, 0, ""},
    {"SelfLink", data("1 a 1(x)\n2 b 1(y)\n"), {}, 0, ""},
    {"UnclosedLinkLabel", data("1 a\n2 b 1(x\n"), {}, 1,
     "Error: link_label (file_name: a.txt, line: 2)" + kBel + "\n"},
    // murex.ini.
    {"UnknownChunkFunction", data(kTwoGraphs, ini_with("nosuch 0.5", "frequency 0")), {}, 1,
     "Error: main.cpp(<line>)" + kBel + "\n"},
    {"UnknownGoodPairFunction", data(kTwoGraphs, ini_with("frequency 0.5", "nosuch 0")), {}, 1,
     "Error: main.cpp(<line>)" + kBel + "\n"},
    {"NanThresholds", data(kTwoGraphs, ini_with("frequency nan", "frequency nan")), {}, 0, ""},
    {"InfiniteThresholds", data(kTwoGraphs, ini_with("frequency 1e999", "gini -1e999")), {}, 0, ""},
    {"ThresholdThatIsNoNumberReadsAsZero", data(kTwoGraphs, ini_with("frequency abc", "info_gain x")), {}, 0, ""},
    {"BinaryMurexIni", data(kTwoGraphs, "\xff\xfe\x01\n"), {}, 1, "Wrong murex.ini: \xff\xfe\x01" + kBel + "\n"},
    {"EmptyMurexIni", data(kTwoGraphs, ""), {}, 1, "Error: main.cpp(<line>)" + kBel + "\n"},
    {"MurexIniIsADirectory", {{"a.txt", kTwoGraphs}}, {"murex.ini"}, 1,
     "Error: Unable to read murex.ini" + kBel + "\n"},
    // efrl.ini, read by the link-weighted chunk evaluation functions.
    {"EfrlIniIsADirectory", data(kTwoGraphs, ini_with("frequency_regarding_link 0.5", "frequency 0")),
     {"efrl.ini"}, 1, "Error : efrl.ini\n"},
    // The command line.
    {"HugeClassCountAllocatesNothing", data(kTwoGraphs), {}, 1,
     "Error : The filename for Class 2 is not set yet." + kBel + "\n",
     {"-c", "2000000000", "-f", "a.txt"}},
};

class Broken_input : public ::testing::TestWithParam<Broken_case> {};

TEST_P(Broken_input, EndsWithItsResultOrOneClearMessage) {
  const Broken_case& c = GetParam();
  // Names in directories are created before run_murex writes the files.
  Scratch_dir scratch;
  for (const auto& directory : c.directories) std::filesystem::create_directory(scratch.path() / directory);
  const Run_result result = run_murex(scratch, c.args, c.files);
  // Source line numbers such as "main.cpp(123)" become "main.cpp(<line>)", so the expectations do
  // not depend on where in the source the error is raised.
  const std::string err = std::regex_replace(result.err, std::regex(R"(\.cpp\([0-9]+\))"), ".cpp(<line>)");
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(err, c.err);
  // A success must both write good_pair.out starting with "Good_pairs" and print "Done.". A
  // failure must leave no good_pair.out behind at all.
  if (c.status == 0) {
    // A complete run wrote its result.
    EXPECT_EQ(result.file("good_pair.out").rfind("Good_pairs", 0), 0u);
    EXPECT_NE(result.out.find("Done."), std::string::npos);
  } else {
    EXPECT_FALSE(result.has_file("good_pair.out"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Broken_input, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Line ends: CRLF and a mix of LF and CRLF read as the same graphs as LF
// (the initial status report lists the same labels and counts).
std::string report_without_date(const std::string& report) {
  // The timestamp line in the status report (weekday, month, space-padded day, time and four-digit
  // year) is replaced by "<date>", so two runs can be compared byte for byte.
  return std::regex_replace(report, std::regex(R"(\n[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n)"),
                            "\n<date>\n");
}

TEST(Line_ends, CrlfAndMixedReadAsLf) {
  const std::string lf = "1 a\n2 b 1(x) 3(y)\n3 c\n\n1 a\n2 c 1(x)\n\n1 b\n2 a 1(y)\n";
  std::string crlf;
  std::string mixed;
  // odd alternates the line ends in the mixed text: the first newline stays LF, the second becomes
  // CRLF, and so on.
  bool odd = false;
  for (const char ch : lf) {
    if (ch == '\n') {
      crlf += "\r\n";
      mixed += odd ? "\r\n" : "\n";
      odd = !odd;
    } else {
      crlf += ch;
      mixed += ch;
    }
  }
  Scratch_dir lf_dir;
  const Run_result expected = run_murex(lf_dir, kArgs, data(lf));
  // The LF run is the reference, so the test stops here if it failed rather than comparing against
  // a broken result.
  ASSERT_EQ(expected.status, 0) << expected.err;
  // The CRLF and mixed texts must each give a byte-identical good_pair.out and the same status
  // report once the dates are removed.
  for (const std::string& text : {crlf, mixed}) {
    Scratch_dir scratch;
    const Run_result result = run_murex(scratch, kArgs, data(text));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.file("good_pair.out"), expected.file("good_pair.out"));
    EXPECT_EQ(report_without_date(result.file("initial_status.out")),
              report_without_date(expected.file("initial_status.out")));
  }
}

}  // namespace
}  // namespace murex::test
