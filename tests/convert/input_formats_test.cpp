// murex-convert's table, edge-list and GraphML inputs, gzipped inputs of every
// format, self-links and directed data: exact outputs on small fixtures, and
// errors that name the file and line.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "convert/csv_table.h"
#include "convert/input_file.h"
#include "convert_fixtures.h"

namespace murex::convert::test {
namespace {

using murex::test::PrintTo;  // parameterized cases print as their names

namespace fs = std::filesystem;
using murex::test::lines_of;
using murex::test::read_file;
using murex::test::Run_result;
using murex::test::Scratch_dir;

// Heading of graph_map.tsv. Each row ties a written graph (class file and its number there) to its
// position and id in the input.
constexpr const char* map_heading = "class_file\tgraph_number\tsource_index\tsource_id\n";

std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // A missing folder gives an empty map, so the error tests can demand no output whether or not
  // the folder was created.
  if (!fs::exists(folder)) return files;
  // Files are keyed by name in a std::map, so two folders compare equal regardless of directory
  // listing order.
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

// `text` as one gzip member (level 6).
std::string gzipped(const std::string& text) {
  z_stream z{};
  // Window bits 16 + MAX_WBITS ask zlib for a gzip header and trailer rather than a zlib stream.
  // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
  // returning void.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case output size for this input, and 32 bytes of slack are added.
  // That lets a single deflate call with Z_FINISH complete the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
  // zlib declares next_in non-const, hence the cast; deflate only reads the input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END rather than Z_OK shows the whole member, trailer included, was written in this
  // one call.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Copies fixtures (and gzipped copies, "name.gz") into the scratch folder and
// runs murex-convert there with "-o out" added.
Run_result convert_in(const Scratch_dir& scratch, std::vector<std::string> args) {
  for (auto& arg : args) {
    // Only "@" arguments name fixtures; all others pass through unchanged. An empty argument reads
    // the string's terminating null character here, so it passes through too.
    if (arg[0] != '@') continue;
    std::string name = arg.substr(1);
    // A name ending in ".gz" with something before it is gzipped from the fixture without the
    // suffix. For example, "@tiny.csv.gz" reads fixture tiny.csv and writes tiny.csv.gz, while a
    // bare ".gz" is copied as is.
    const bool compress = name.size() > 3 && name.substr(name.size() - 3) == ".gz";
    const std::string plain = compress ? name.substr(0, name.size() - 3) : name;
    // The fixture is always stored uncompressed and compressed here, so one fixture serves both
    // plain and gzipped cases.
    const std::string content = read_file(fixture(plain));
    scratch.write(name, compress ? gzipped(content) : content);
    // The argument becomes the bare name, a path relative to the scratch folder the converter runs
    // in.
    arg = name;
  }
  // Output always goes to "out" inside the scratch folder, where the test reads it back.
  args.insert(args.end(), {"-o", "out"});
  return run_convert(scratch.path(), args);
}

struct Format_case {
  const char* name;
  std::vector<std::string> args;                 // "@name": a fixture copied in ("@name.gz": gzipped)
  std::map<std::string, std::string> expected;   // output files other than murex.ini
  std::string command;                           // the murex command line printed
};

class ConvertFormat : public ::testing::TestWithParam<Format_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFormat,
    ::testing::Values(
        Format_case{"csv_threshold_quoted_id",
                    {"csv", "@tiny.csv", "--smiles-column", "smiles", "--class-column", "pIC50", "--threshold", "7",
                     "--id-column", "name"},
                    {{"class_below_7.txt", "1 C 2(single)\n2 C 3(single)\n3 O\n"},
                     {"class_atleast_7.txt",
                      "1 C 2(aromatic) 6(aromatic)\n2 C 3(aromatic)\n3 C 4(aromatic)\n4 C 5(aromatic)\n"
                      "5 C 6(aromatic)\n6 C 7(single)\n7 O\n\n1 C 2(single)\n2 N\n"},
                     {"graph_map.tsv", std::string(map_heading) +
                                           "class_below_7.txt\t1\t1\tethanol\n"
                                           "class_atleast_7.txt\t1\t2\tphenol, the \"acid\"\n"
                                           "class_atleast_7.txt\t2\t3\tmethylamine\n"}},
                    "cd out && murex -c 2 -f class_below_7.txt,class_atleast_7.txt -d 0 -b 5"},
        Format_case{"tsv_by_extension_crlf_values",
                    {"csv", "@tiny.tsv", "--smiles-column", "smiles", "--class-column", "group", "--allow-many-classes"},
                    {{"class_alcohol.txt", "1 C 2(single)\n2 C 3(single)\n3 O\n"},
                     {"class_aldehyde.txt", "1 C 2(single)\n2 C 3(double)\n3 O\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_alcohol.txt\t1\t1\tCCO\n"
                                                                  "class_aldehyde.txt\t1\t2\tCC=O\n"}},
                    "cd out && murex -c 2 -f class_alcohol.txt,class_aldehyde.txt -d 0 -b 5"},
        Format_case{"csv_gzipped_one_class",
                    {"csv", "@tiny.csv.gz", "--smiles-column", "smiles", "--class", "screen"},
                    {{"class_screen.txt",
                      "1 C 2(single)\n2 C 3(single)\n3 O\n\n"
                      "1 C 2(aromatic) 6(aromatic)\n2 C 3(aromatic)\n3 C 4(aromatic)\n4 C 5(aromatic)\n"
                      "5 C 6(aromatic)\n6 C 7(single)\n7 O\n\n1 C 2(single)\n2 N\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_screen.txt\t1\t1\tCCO\n"
                                                                  "class_screen.txt\t2\t2\tc1ccccc1O\n"
                                                                  "class_screen.txt\t3\t3\tCN\n"}},
                    "cd out && murex -c 1 -f class_screen.txt -d 0 -b 5"},
        Format_case{"edgelist_directed_self_link",
                    {"edgelist", "@calls.edges", "--class", "tools", "--directed"},
                    {{"class_tools.txt", "1 entry 2(call)\n2 func 2(call) 3(-)\n3 func 2(call)\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_tools.txt\t1\t1\tcalls\n"}},
                    "cd out && murex -c 1 -f class_tools.txt -d 1 -b 5"},
        Format_case{"edgelist_graphs_by_id_undirected",
                    {"edgelist", "@programs.edges", "--classes", "@programs.classes"},
                    {{"class_bad.txt", "1 - 2(-) 1(-)\n2 -\n"},
                     {"class_good.txt", "1 - 2(-)\n2 - 3(jump)\n3 -\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_bad.txt\t1\t2\tp2\nclass_good.txt\t1\t1\tp1\n"}},
                    "cd out && murex -c 2 -f class_bad.txt,class_good.txt -d 0 -b 5"},
        Format_case{"graphml_directed_keys",
                    {"graphml", "@calls.graphml", "--class", "p", "--edge-key", "kind"},
                    {{"class_p.txt", "1 main 2(call)\n2 walk 2(call)\n\n1 main\n2 exit 1(-)\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_p.txt\t1\t1\tprog1\nclass_p.txt\t2\t2\tprog2\n"}},
                    "cd out && murex -c 1 -f class_p.txt -d 1 -b 5"},
        Format_case{"graphml_undirected_gzipped_unnamed",
                    {"graphml", "@ring.graphml.gz", "--class", "r"},
                    {{"class_r.txt", "1 C 2(-)\n2 C 3(-)\n3 O 1(-)\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_r.txt\t1\t1\tring\n"}},
                    "cd out && murex -c 1 -f class_r.txt -d 0 -b 5"},
        Format_case{"gspan_self_links_directed",
                    {"gspan", "@loops.gspan", "--class", "c", "--directed"},
                    {{"class_c.txt", "1 f 1(call)\n2 g 1(call)\n\n1 f 1(-)\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_c.txt\t1\t1\t7\nclass_c.txt\t2\t2\t8\n"}},
                    "cd out && murex -c 1 -f class_c.txt -d 1 -b 5"},
        Format_case{"gspan_gzipped_undirected",
                    {"gspan", "@loops.gspan.gz", "--class", "c"},
                    {{"class_c.txt", "1 f 1(call)\n2 g 1(call)\n\n1 f 1(-)\n"},
                     {"graph_map.tsv", std::string(map_heading) + "class_c.txt\t1\t1\t7\nclass_c.txt\t2\t2\t8\n"}},
                    "cd out && murex -c 1 -f class_c.txt -d 0 -b 5"},
        Format_case{"sdf_gzipped_format_from_inner_name",
                    {"chem", "@tiny.sdf.gz", "--class-field", "kind", "--allow-many-classes"},
                    {{"class_alcohol.txt", "1 C 2(single)\n2 C 3(single)\n3 O\n"},
                     {"class_aldehyde.txt", "1 C 2(single)\n2 C 3(double)\n3 O\n"},
                     {"class_ion.txt", "1 Na\n"},
                     {"graph_map.tsv", std::string(map_heading) +
                                           "class_alcohol.txt\t1\t1\tethanol\nclass_aldehyde.txt\t1\t2\tacetaldehyde\n"
                                           "class_ion.txt\t1\t3\tsodium\n"}},
                    "cd out && murex -c 3 -f class_alcohol.txt,class_aldehyde.txt,class_ion.txt -d 0 -b 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ConvertFormat, WritesExactlyTheExpectedFiles) {
  const Format_case& c = GetParam();
  Scratch_dir scratch;
  const Run_result run = convert_in(scratch, c.args);
  // ASSERT stops on failure, so the file checks never run against a missing output folder; stderr
  // is shown to explain why.
  ASSERT_EQ(run.status, 0) << run.err;
  auto files = files_in(scratch.path() / "out");
  // murex.ini must be written, but its content is not compared here.
  ASSERT_EQ(files.count("murex.ini"), 1u);
  files.erase("murex.ini");
  // Every conversion writes its class table; the class-table tests check its content.
  ASSERT_EQ(files.count("classes.tsv"), 1u);
  files.erase("classes.tsv");
  // Molecule conversions record how they read the molecules (the typing tests check its content).
  const bool molecules = std::string(c.args.front()) == "chem" || std::string(c.args.front()) == "csv";
  EXPECT_EQ(files.count("typing.tsv"), molecules ? 1u : 0u);
  files.erase("typing.tsv");
  // What remains must match exactly: a missing file, an extra file or a single differing byte
  // fails the case.
  EXPECT_EQ(files, c.expected);
  const auto out = lines_of(run.out);
  // Standard output must have two lines; only the second, the murex command, is compared.
  ASSERT_EQ(out.size(), 2u) << run.out;
  EXPECT_EQ(out[1], c.command);
}

TEST(ConvertFormat, DirectedSelfLinksRunInMurex) {
  // The printed command runs on the converted call graphs: murex reads the self-links.
  Scratch_dir scratch;
  // Same conversion as the edgelist_directed_self_link case, whose class file gives node 2 a link
  // to itself.
  const Run_result run = convert_in(scratch, {"edgelist", "@calls.edges", "--class", "tools", "--directed"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Run_result murex_run =
      murex::test::run_in(scratch.path() / "out", {"-c", "1", "-f", "class_tools.txt", "-d", "1", "-b", "1"});
  EXPECT_EQ(murex_run.status, 0) << murex_run.err;
}

TEST(ConvertFormat, GzippedTuFilesGiveTheSameResult) {
  // Some files of the folder gzipped, some not: the same output as the plain folder.
  Scratch_dir scratch;
  fs::create_directories(scratch.path() / "TINY");
  for (const auto& entry : fs::directory_iterator(fixture("TINY"))) {
    const std::string name = entry.path().filename().string();
    const std::string content = read_file(entry.path());
    // Every file except the graph labels is gzipped, so the folder mixes plain and compressed
    // parts.
    const bool compress = name != "TINY_graph_labels.txt";
    // Gzipped parts keep their original name with ".gz" appended.
    scratch.write("TINY/" + name + (compress ? ".gz" : ""), compress ? gzipped(content) : content);
  }
  // The mixed copy is read by its relative name inside the scratch folder.
  const Run_result gzipped_run = run_convert(scratch.path(), {"tu", "TINY", "-o", "out"});
  ASSERT_EQ(gzipped_run.status, 0) << gzipped_run.err;
  // The reference run reads the fixture folder directly by its own path and writes to "plain"
  // beside "out".
  const Run_result plain_run = run_convert(scratch.path(), {"tu", fixture("TINY").string(), "-o", "plain"});
  ASSERT_EQ(plain_run.status, 0) << plain_run.err;
  // Whole folders are compared, so gzipping some parts may not change a single output byte.
  EXPECT_EQ(files_in(scratch.path() / "out"), files_in(scratch.path() / "plain"));
  EXPECT_EQ(files_in(scratch.path() / "out").size(), 5u);  // two class files, the map, the class table and murex.ini
}

// ------------------------------------------------------------------ bad input

struct Input_error_case {
  const char* name;
  std::map<std::string, std::string> files;  // written into the scratch folder
  std::vector<std::string> args;             // "-o out" is added
  const char* located;                       // "file:line" (or "file:") the message must name
  // A phrase that must appear anywhere in the message.
  const char* words;
};

// A GraphML document with `depth` nested elements inside <graphml>.
std::string nested_graphml(std::size_t depth) {
  // Depth 2 gives <graphml><a x="a>b"><a x="a>b"></a></a></graphml>. Each opening tag holds a '>'
  // inside a quoted attribute value, and each level adds 15 bytes.
  std::string text = "<graphml>";
  for (std::size_t k = 0; k < depth; ++k) text += "<a x=\"a>b\">";
  for (std::size_t k = 0; k < depth; ++k) text += "</a>";
  return text + "</graphml>\n";
}

class ConvertInputErrors : public ::testing::TestWithParam<Input_error_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertInputErrors,
    ::testing::Values(
        Input_error_case{"csv_missing_column", {{"t.csv", "smiles,act\nCC,1\n"}},
                         {"csv", "t.csv", "--smiles-column", "smi", "--class", "x"}, "t.csv:1:", "no column \"smi\""},
        Input_error_case{"csv_bad_smiles_after_multiline_field",
                         {{"t.csv", "note,smiles\n\"two\nlines\",CC\nok,C1CC\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class", "x"}, "t.csv:4:",
                         "molecule 2 cannot be read"},
        Input_error_case{"csv_quote_never_closed", {{"t.csv", "smiles,a\nCC,1\n\"CO,2\nCCC,3\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class", "x"}, "t.csv:3:", "never closed"},
        Input_error_case{"csv_quote_inside_field", {{"t.csv", "smiles,a\nCC,1\nCO,2\"\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class", "x"}, "t.csv:3:", "quote inside"},
        Input_error_case{"csv_short_row", {{"t.csv", "smiles,a\nCC,1\nCO\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class", "x"}, "t.csv:3:", "1 fields"},
        Input_error_case{"csv_empty_smiles", {{"t.csv", "smiles,a\nCC,1\n,2\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class", "x"}, "t.csv:3:", "no SMILES"},
        Input_error_case{"csv_threshold_not_a_number", {{"t.csv", "smiles,a\nCC,1\nCO,n/a\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class-column", "a", "--threshold", "1"},
                         "t.csv:3:", "not a number"},
        Input_error_case{"csv_no_rows", {{"t.csv", "smiles,a\n"}},
                         {"csv", "t.csv", "--smiles-column", "smiles", "--class", "x"}, "t.csv:", "no rows"},
        Input_error_case{"edgelist_line_does_not_parse", {{"g.edges", "a b\na b c d\n"}},
                         {"edgelist", "g.edges", "--class", "x"}, "g.edges:2:", "source target"},
        Input_error_case{"edgelist_unlabelled_node", {{"g.edges", "# nodes\na A\n# edges\na b\n"}},
                         {"edgelist", "g.edges", "--class", "x"}, "g.edges:4:", "node b of graph g has no label"},
        Input_error_case{"edgelist_unknown_graph_in_classes", {{"g.edges", "# graph p\na b\n"}, {"c.txt", "x\tq\n"}},
                         {"edgelist", "g.edges", "--classes", "c.txt"}, "c.txt:1:", "unknown graph id q"},
        Input_error_case{"graphml_xml_does_not_parse", {{"g.graphml", "<graphml>\n<graph edgedefault=\"directed\">\n<node id=\"a\" <\n</graph>\n</graphml>\n"}},
                         {"graphml", "g.graphml", "--class", "x"}, "g.graphml:3:", "XML does not parse"},
        Input_error_case{"graphml_undeclared_node",
                         {{"g.graphml", "<graphml><graph edgedefault=\"directed\"><node id=\"a\"/>"
                                        "<edge source=\"a\" target=\"b\"/></graph></graphml>"}},
                         {"graphml", "g.graphml", "--class", "x"}, "g.graphml:", "undeclared node \"b\""},
        Input_error_case{"graphml_edge_against_default",
                         {{"g.graphml", "<graphml><graph edgedefault=\"undirected\"><node id=\"a\"/><node id=\"b\"/>"
                                        "<edge source=\"a\" target=\"b\" directed=\"true\"/></graph></graphml>"}},
                         {"graphml", "g.graphml", "--class", "x"}, "g.graphml:", "directed edges in an undirected graph"},
        Input_error_case{"graphml_without_edgedefault",
                         {{"g.graphml", "<graphml><graph id=\"q\"><node id=\"a\"/></graph></graphml>"}},
                         {"graphml", "g.graphml", "--class", "x"}, "g.graphml:", "edgedefault"},
        Input_error_case{"graphml_directed_and_undirected_files",
                         {{"a.graphml", "<graphml><graph edgedefault=\"directed\"><node id=\"a\"/></graph></graphml>"},
                          {"b.graphml", "<graphml><graph edgedefault=\"undirected\"><node id=\"a\"/></graph></graphml>"}},
                         {"graphml", "a.graphml", "b.graphml", "--class", "x"}, "b.graphml:", "undirected"},
        Input_error_case{"graphml_missing_key", {{"g.graphml", "<graphml><graph edgedefault=\"directed\"/></graphml>"}},
                         {"graphml", "g.graphml", "--class", "x", "--node-key", "type"}, "g.graphml:",
                         "attr.name=\"type\""},
        Input_error_case{"graphml_nested_too_deep", {{"g.graphml", nested_graphml(100000)}},
                         {"graphml", "g.graphml", "--class", "x"}, "g.graphml:", "nested more than 256"},
        Input_error_case{"gzip_cut_short", {{"m.smi.gz", gzipped("CC a\nCCO b\n").substr(0, 15)}},
                         {"chem", "m.smi.gz"}, "m.smi.gz:", "cut short"},
        Input_error_case{"gzip_corrupt", {{"g.gspan.gz", std::string("\x1f\x8b\x08\x00garbage-garbage-garbage", 27)}},
                         {"gspan", "g.gspan.gz", "--class", "x"}, "g.gspan.gz:", "corrupt gzip"},
        Input_error_case{"gzip_bad_molecule_line", {{"m.smi.gz", gzipped("CC a\nCCO b\nC1CC c\n")}},
                         {"chem", "m.smi.gz"}, "m.smi.gz:3:", "molecule 3 cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ConvertInputErrors, NameFileAndLineAndLeaveNoResult) {
  const Input_error_case& c = GetParam();
  Scratch_dir scratch;
  // Each case writes its own files, such as a classes file beside the input, straight into the
  // scratch folder; none come from fixtures.
  for (const auto& [name, content] : c.files) scratch.write(name, content);
  auto args = c.args;
  // Arguments are used as written; unlike convert_in, no "@" fixture copying happens here.
  args.insert(args.end(), {"-o", "out"});
  const Run_result run = run_convert(scratch.path(), args);
  // Bad input must end the run with exit status 1.
  EXPECT_EQ(run.status, 1);
  // The message must start with the program tag and the location. rfind at 0 is a prefix test, so
  // "t.csv:3:" must follow "error: " directly.
  EXPECT_EQ(run.err.rfind("murex-convert: error: " + std::string(c.located), 0), 0u) << run.err;
  EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
  // Exactly one newline: the whole error fits on a single line of standard error.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Nothing on standard output and no files in out: a failed conversion leaves no partial result
  // behind.
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(files_in(scratch.path() / "out").empty()) << "the output folder holds files";
}

// ------------------------------------------------------------------ the CSV records

struct Csv_case {
  const char* name;
  std::string text;
  char delimiter;
  std::vector<std::vector<std::string>> records;
  std::vector<std::size_t> lines;  // the line each record starts on
};

class CsvTable : public ::testing::TestWithParam<Csv_case> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTable,
    ::testing::Values(
        Csv_case{"plain", "a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
        Csv_case{"crlf_and_no_final_line_end", "a,b\r\n1,2", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
        Csv_case{"quoted_delimiter_quote_and_line_end", "a,\"x,\"\"y\"\"\nz\"\n3,4\n", ',',
                 {{"a", "x,\"y\"\nz"}, {"3", "4"}}, {1, 3}},
        Csv_case{"empty_fields_and_quoted_empty", ",\"\",\n", ',', {{"", "", ""}}, {1}},
        Csv_case{"blank_lines_skipped_bom_dropped", "\xEF\xBB\xBFh\n\n\r\nv\n", ',', {{"h"}, {"v"}}, {1, 4}},
        Csv_case{"tab_keeps_commas", "a,b\tc\n", '\t', {{"a,b", "c"}}, {1}},
        Csv_case{"quoted_field_before_crlf", "\"a\"\r\n\"b\"", ',', {{"a"}, {"b"}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CsvTable, ReadsRecordsByRfc4180) {
  const Csv_case& c = GetParam();
  std::istringstream in(c.text);
  Csv_table table(in, "t.csv", c.delimiter);
  std::vector<std::vector<std::string>> records;
  std::vector<std::size_t> lines;
  std::vector<std::string> fields;
  // next fills fields with one record and returns false once the input is exhausted.
  while (table.next(fields)) {
    records.push_back(fields);
    lines.push_back(table.line());
  }
  EXPECT_EQ(records, c.records);
  EXPECT_EQ(lines, c.lines);
}

TEST(CsvTable, DelimiterComesFromTheInnerExtension) {
  EXPECT_EQ(delimiter_of("a.tsv"), '\t');
  // Case is ignored and a trailing .gz is set aside first, so .TAB.gz gives a tab. A name with no
  // extension falls back to a comma.
  EXPECT_EQ(delimiter_of("a.TAB.gz"), '\t');
  EXPECT_EQ(delimiter_of("a.csv.gz"), ',');
  EXPECT_EQ(delimiter_of("table"), ',');
}

// ------------------------------------------------------------------ gzip

TEST(Gunzip, ReadsConcatenatedMembersAndLargeOutput) {
  std::string big;
  // About 780,000 bytes: 200000 lines of "C", one or two digits and a newline.
  for (int k = 0; k < 200000; ++k) big += "C" + std::to_string(k % 97) + "\n";  // many output buffers
  // Concatenated gzip members decode as one text, the second appended to the first.
  EXPECT_EQ(gunzip(gzipped(big) + gzipped("tail\n"), "x.gz"), big + "tail\n");
  EXPECT_EQ(gunzip(gzipped("a") + std::string(8, '\0'), "x.gz"), "a");  // zero padding after the member
  // Non-zero bytes after a member that do not form another member are an error, unlike the zero
  // padding above.
  EXPECT_THROW(gunzip(gzipped("a") + "junk", "x.gz"), Convert_error);
  // without_gz drops the suffix regardless of case, but keeps a name that is nothing but ".gz".
  EXPECT_EQ(without_gz("dir/m.sdf.GZ"), "dir/m.sdf");
  EXPECT_EQ(without_gz(".gz"), ".gz");
}

}  // namespace
}  // namespace murex::convert::test
