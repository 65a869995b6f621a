// murex-mine's command line in-process: what each option sets, the kind of
// input found from the input itself, and the command lines refused (with the
// reason named), before any program runs.

#include <gtest/gtest.h>

#include "mine/mine_options.h"
#include "mine/murex_progress.h"
#include "support/run_murex.h"

namespace murex::mine {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names
using murex::test::Scratch_dir;

// Given only inputs and -o, every other setting takes its default. The thresholds are kept as the
// text "0.1" and "0.0", threads 0 means no -j was given, and kind stays empty unless --input-kind
// is given.
TEST(Mine_options, DefaultsAreThoseOfThePythonMine) {
  const Mine_options options = Mine_options::parse({"a.txt", "b.txt", "-o", "run"});
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(options.output, "run");
  EXPECT_EQ(options.chunk_function, "frequency");
  EXPECT_EQ(options.chunk_threshold_text, "0.1");
  EXPECT_EQ(options.good_pair_function, "info_gain");
  EXPECT_EQ(options.good_pair_threshold_text, "0.0");
  EXPECT_EQ(options.beam, 5u);
  EXPECT_FALSE(options.directed || options.induced || options.dummy_labels ||
               options.typing.keep_hydrogens);
  EXPECT_FALSE(options.kind.has_value());
  EXPECT_EQ(options.threads, 0u);
}

// Each option is given once. The "--" ends option parsing, so "-odd.sdf" becomes an input instead
// of -o with the value "dd.sdf". --beam 0 is allowed because beam counts from 0.
TEST(Mine_options, EveryOptionReachesItsSetting) {
  const Mine_options options = Mine_options::parse(
      {"m.sdf", "--output", "out", "--class-field", "ACT", "--threshold", "7.5", "--keep-hydrogens", "--format", "sdf",
       "--allow-many-classes", "--charges", "--largest-fragment", "--normalise", "--chunk-function", "frequency_regarding_link", "--chunk-threshold", "2",
       "--good-pair-function", "gini", "--good-pair-threshold", "1e-3", "--link-weights", "w.txt", "--beam", "0",
       "--induced", "--dummy-labels", "-j", "3", "--input-kind", "chem", "--", "-odd.sdf"});
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"m.sdf", "-odd.sdf"}));
  EXPECT_EQ(options.output, "out");
  EXPECT_EQ(options.class_field, "ACT");
  EXPECT_EQ(options.threshold, "7.5");
  EXPECT_EQ(options.format, "sdf");
  EXPECT_TRUE(options.typing.keep_hydrogens && options.allow_many_classes && options.induced && options.dummy_labels);
  EXPECT_TRUE(options.typing.charges && options.typing.largest_fragment && options.typing.normalise);
  EXPECT_EQ(options.chunk_function, "frequency_regarding_link");
  // Compare the frequency_above_one case: with the default frequency function, a chunk threshold
  // of 2 is refused.
  EXPECT_EQ(options.chunk_threshold_text, "2");  // only frequency is a share of the graphs
  EXPECT_EQ(options.good_pair_function, "gini");
  // The double 0.001 is parsed from "1e-3", and the typed text is kept beside it, unchanged.
  EXPECT_DOUBLE_EQ(options.good_pair_threshold, 0.001);
  EXPECT_EQ(options.good_pair_threshold_text, "1e-3");
  EXPECT_EQ(options.link_weights, "w.txt");
  EXPECT_EQ(options.beam, 0u);
  EXPECT_EQ(options.threads, 3u);
  EXPECT_EQ(options.kind, Input_kind::chem);

  // Options for TU folders and gSpan files are parsed whatever the kind. check_options_for decides
  // whether they apply: tu with one input and --directed passes, and gspan passes once --classes
  // is given.
  const Mine_options tu = Mine_options::parse(
      {"DS", "-o", "o", "--prefix", "P", "--names", "R", "--node-names", "N", "--edge-names", "E", "--class-names",
       "C", "--directed"});
  EXPECT_EQ(tu.prefix, "P");
  EXPECT_EQ(tu.names, "R");
  EXPECT_EQ(tu.node_names, "N");
  EXPECT_EQ(tu.edge_names, "E");
  EXPECT_EQ(tu.class_names, "C");
  EXPECT_TRUE(tu.directed);
  EXPECT_NO_THROW(check_options_for(Input_kind::tu, tu));
  const Mine_options gspan = Mine_options::parse({"g", "-o", "o", "--classes", "c"});
  EXPECT_EQ(gspan.classes, "c");
  EXPECT_NO_THROW(check_options_for(Input_kind::gspan, gspan));
  EXPECT_EQ(Mine_options::parse({"g", "-o", "o", "--class", "all"}).class_name, "all");
}

TEST(Mine_options, HelpAndVersionNeedNothingElse) {
  EXPECT_TRUE(Mine_options::parse({"--help"}).help);
  EXPECT_TRUE(Mine_options::parse({"-h"}).help);
  EXPECT_TRUE(Mine_options::parse({"--version"}).version);
  EXPECT_TRUE(Mine_options::parse({"x", "--beam", "nonsense", "-h"}).help);
}

struct Bad_case {
  const char* name;
  std::vector<std::string> args;
  // The check is a substring search, so a case names only the distinctive part of the message.
  const char* words;  // the message must contain them
};

class Mine_options_refused : public ::testing::TestWithParam<Bad_case> {};

TEST_P(Mine_options_refused, WithTheReason) {
  try {
    const Mine_options options = Mine_options::parse(GetParam().args);
    // Both parse and check_options_for can throw Usage_error. With no --input-kind the check runs
    // as data, which is why a.txt with --class-field is refused for data files.
    check_options_for(options.kind.value_or(Input_kind::data), options);
    FAIL() << "accepted";
  } catch (const Usage_error& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().words), std::string::npos) << error.what();
  }
}

// Cases show the rules parse keeps. Missing -o and an empty -o give different messages. -1 is
// taken as --beam's value and refused as negative, not read as an option. -j allows 1 to 1024.
// "inf" is refused as a threshold, and a TU run takes exactly one input.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mine_options_refused,
    ::testing::Values(
        Bad_case{"no_output", {"a.txt"}, "-o OUT"},
        Bad_case{"empty_output", {"a.txt", "-o", ""}, "-o needs a folder"},
        Bad_case{"no_input", {"-o", "run"}, "no input"},
        Bad_case{"unknown_option", {"a.txt", "-o", "r", "--bream", "3"}, "unknown option --bream"},
        Bad_case{"value_missing", {"a.txt", "-o"}, "-o needs a value"},
        Bad_case{"given_twice", {"a.txt", "-o", "r", "--beam", "1", "--beam", "2"}, "--beam given twice"},
        Bad_case{"negative_beam", {"a.txt", "-o", "r", "--beam", "-1"}, "--beam needs a whole number from 0"},
        Bad_case{"beam_not_a_number", {"a.txt", "-o", "r", "--beam", "5x"}, "not \"5x\""},
        Bad_case{"threads_zero", {"a.txt", "-o", "r", "-j", "0"}, "-j needs a whole number from 1 to 1024"},
        Bad_case{"unknown_chunk_function", {"a.txt", "-o", "r", "--chunk-function", "often"},
                 "--chunk-function: one of frequency, frequency_2"},
        Bad_case{"unknown_good_pair_function", {"a.txt", "-o", "r", "--good-pair-function", "ig"},
                 "--good-pair-function: one of frequency, gini, info_gain, norm_prb"},
        Bad_case{"frequency_above_one", {"a.txt", "-o", "r", "--chunk-threshold", "2"}, "from 0 to 1, not 2"},
        Bad_case{"threshold_not_a_number", {"a.txt", "-o", "r", "--good-pair-threshold", "0.1x"},
                 "--good-pair-threshold needs a number"},
        Bad_case{"threshold_infinite", {"a.txt", "-o", "r", "--chunk-threshold", "inf"}, "needs a number"},
        Bad_case{"link_functions_need_weights", {"a.txt", "-o", "r", "--chunk-function", "frequency_regarding_link_2"},
                 "give --link-weights FILE"},
        Bad_case{"unknown_kind", {"a.txt", "-o", "r", "--input-kind", "sdf"}, "tu, gspan, chem or data"},
        Bad_case{"threshold_without_field", {"m.sdf", "-o", "r", "--threshold", "7"}, "--threshold needs --class-field"},
        Bad_case{"field_threshold_not_a_number", {"m.sdf", "-o", "r", "--class-field", "A", "--threshold", "high"},
                 "--threshold needs a number"},
        Bad_case{"field_for_data_files", {"a.txt", "-o", "r", "--class-field", "A"},
                 "--class-field does not apply to murex data files"},
        Bad_case{"directed_molecules", {"m.sdf", "-o", "r", "--input-kind", "chem", "--directed"},
                 "--directed (molecules are undirected)"},
        Bad_case{"gspan_without_classes", {"g", "-o", "r", "--input-kind", "gspan"}, "exactly one of --classes"},
        Bad_case{"two_tu_folders", {"A", "B", "-o", "r", "--input-kind", "tu"}, "one input, 2 given"},
        Bad_case{"prefix_for_molecules", {"m.sdf", "-o", "r", "--input-kind", "chem", "--prefix", "X"},
                 "--prefix does not apply to molecule files"}),
    [](const auto& info) { return std::string(info.param.name); });

// The kind comes from names and content together. g.txt begins with a comment line, so it is data
// like a.txt. h.data is gSpan despite the blank line and indentation before "t # 0". The extension
// match ignores case (m.SDF) and looks through .gz. A folder is tu, and mixing data with chem
// throws.
TEST(Mine_input_kind, FoundFromTheInput) {
  Scratch_dir scratch;
  scratch.write("a.txt", "1 C 2(single)\n2 O\n");
  scratch.write("g.txt", "# a comment line would not start a gSpan file\n");
  scratch.write("h.data", "\n  t # 0\nv 0 a\n");
  scratch.write("m.SDF", "");
  scratch.write("m.smi.gz", "");
  std::filesystem::create_directory(scratch.path() / "DS");
  // Each name is prefixed with the scratch folder so input_kind_of can open the files whatever the
  // working directory is.
  const auto kind = [&](std::vector<std::string> names) {
    for (auto& name : names) name = (scratch.path() / name).string();
    return input_kind_of(names);
  };
  EXPECT_EQ(kind({"a.txt", "g.txt"}), Input_kind::data);
  EXPECT_EQ(kind({"h.data"}), Input_kind::gspan);
  EXPECT_EQ(kind({"m.SDF", "m.smi.gz"}), Input_kind::chem);
  EXPECT_EQ(kind({"DS"}), Input_kind::tu);
  EXPECT_THROW(kind({"a.txt", "m.SDF"}), Usage_error);
}

TEST(Murex_progress, CountsTheChunkingStepsOfMurexsOwnLines) {
  Murex_progress progress;
  // The phase moves reading, then counting on "Read data End", then searching on "start".
  EXPECT_EQ(progress.phase(), Murex_progress::Phase::reading);
  progress.line("Read data End");
  EXPECT_EQ(progress.phase(), Murex_progress::Phase::counting);
  progress.line("start");
  EXPECT_EQ(progress.phase(), Murex_progress::Phase::searching);
  // These seven lines hold two Select, Clone, Chunk rounds and a third Select with no Chunk. The
  // count is 2, so the unfinished round adds nothing.
  for (const char* line : {"Select end", "Clone end", "Chunk 0 1 2 end", "Select end", "Clone end", "Chunk 0 end",
                           "Select end"}) {
    progress.line(line);
  }
  EXPECT_EQ(progress.iterations(), 2u);
  // An empty line changes neither phase nor count; "Done." moves to done and leaves iterations at
  // 2.
  progress.line("");
  progress.line("Done.");
  EXPECT_EQ(progress.phase(), Murex_progress::Phase::done);
  EXPECT_EQ(progress.iterations(), 2u);

  // The first text has two entries, each a pair line and an evaluation= line followed by a blank
  // line, so the count is 2. The header line alone gives 0.
  EXPECT_EQ(patterns_in_good_pairs("Good_pairs \n1 2\nevaluation= 0.5\n\n3 4\nevaluation= 0.25\n\n"), 2u);
  EXPECT_EQ(patterns_in_good_pairs("Good_pairs \n"), 0u);
}

}  // namespace
}  // namespace murex::mine
