"""murex.screen(): chunks matched on a Dask cluster (or here) give the CSV of
one murex-match run, byte for byte."""

import os

import pytest

import murex
from conftest import MUTAG
from murex._programs import run_program

BZR = "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf"
MUTAG_FILES = [os.path.join(MUTAG, "class_nonmutagenic.txt"), os.path.join(MUTAG, "class_mutagenic.txt")]


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    """Two workers of one thread each (threads of this process: murex-match
    runs as a program either way, and the workers see this package)."""
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=False, dashboard_address=None,
                                  local_directory=str(tmp_path_factory.mktemp("dask"))) as local:
        with distributed.Client(local) as client:
            yield client


@pytest.fixture(scope="module")
def graph_patterns():
    return murex.mine(MUTAG_FILES, beam=1, draw=False)


@pytest.fixture(scope="module")
def molecule_patterns():
    if not os.path.exists(BZR):
        pytest.skip("rdkit-data is not installed (bzr.sdf)")
    from rdkit import Chem
    molecules = [m for m in Chem.SDMolSupplier(BZR) if m is not None]
    return murex.mine(molecules, [float(m.GetProp("ACTIVITY")) >= 7 for m in molecules], beam=1, draw=False)


def one_run(patterns, files, folder, molecules):
    """The matrix of one murex-match run over `files`, as bytes."""
    json_path = os.path.join(folder, "patterns.json")
    with open(json_path, "w", encoding="utf-8") as out:
        out.write(patterns.patterns_json)
    args = [json_path, "--molecules" if molecules else "-f", ",".join(files), "-o", os.path.join(folder, "one.csv")]
    run_program("murex-match", args, folder)
    with open(os.path.join(folder, "one.csv"), "rb") as table:
        return table.read()


@pytest.fixture
def work(tmp_path):
    """A folder of its own for each test (tmp_path holds the private temp folder too)."""
    folder = tmp_path / "work"
    folder.mkdir()
    return folder


def read(path):
    with open(path, "rb") as table:
        return table.read()


# 62: the first file's last chunk holds its one last graph; 1000: each file whole.
@pytest.mark.parametrize("chunk_size", [10, 62, 1000])
def test_data_files_on_two_workers_equal_one_run(cluster, graph_patterns, work, chunk_size):
    expected = one_run(graph_patterns, MUTAG_FILES, work, molecules=False)
    out = work / "screened.csv"
    rows = murex.screen(graph_patterns, MUTAG_FILES, out, client=cluster, chunk_size=chunk_size)
    assert rows == 188
    assert read(out) == expected
    assert sorted(os.listdir(work)) == ["one.csv", "patterns.json", "screened.csv"]  # no staging left


def test_molecules_in_chunks_with_blank_lines_and_titles(cluster, molecule_patterns, work):
    # SDF records in chunks that cut the file anywhere, and a SMILES file with
    # blank lines, quotes and commas in titles, read as one run reads them.
    smiles = work / "library.smi"
    smiles.write_text('CCO ethanol\n\nc1ccccc1Cl "chloro, benzene"\nCN1C(=O)CN=C(c2ccccc2)c2cc(Cl)ccc21 diazepam\n\n'
                      "Clc1ccccc1\nO=C1CN=C(c2ccccc2)c2ccccc2N1\n\n\n")
    files = [BZR, str(smiles)]
    expected = one_run(molecule_patterns, files, work, molecules=True)
    assert expected.count(b"\r\n") == 1 + 163 + 5
    out = work / "screened.csv"
    assert murex.screen(molecule_patterns, files, out, client=cluster, chunk_size=7) == 163 + 5
    assert read(out) == expected
    # Partitioned: one part per chunk, each with the header, in input order.
    parts = work / "parts"
    murex.screen(molecule_patterns, files, parts, client=cluster, chunk_size=50, partitioned=True)
    names = sorted(os.listdir(parts))
    assert names == [f"part-{k:05d}.csv" for k in range(5)]  # 50 + 50 + 50 + 13, then the SMILES file
    header = expected.split(b"\r\n", 1)[0] + b"\r\n"
    joined = header + b"".join(read(parts / name)[len(header):] for name in names)
    assert joined == expected
    assert all(read(parts / name).startswith(header) for name in names)


def test_gzipped_library_gives_the_rows_of_the_file_inside(molecule_patterns, work):
    import gzip
    plain = work / "library.smi"
    plain.write_text("CCO a\nc1ccccc1Cl b\nCN1C(=O)CN=C(c2ccccc2)c2cc(Cl)ccc21 c\n")
    packed = work / "library.smi.gz"
    packed.write_bytes(gzip.compress(plain.read_bytes()))
    murex.screen(molecule_patterns, [plain], work / "plain.csv", chunk_size=2)
    murex.screen(molecule_patterns, [packed], work / "packed.csv", chunk_size=2)
    expected = read(work / "plain.csv").replace(str(plain).encode() + b",", str(packed).encode() + b",")
    assert read(work / "packed.csv") == expected
    assert expected.count(b"\r\n") == 4


def test_without_a_client_it_runs_here(graph_patterns, work):
    expected = one_run(graph_patterns, MUTAG_FILES, work, molecules=False)
    json_path = work / "patterns.json"  # a patterns.json path serves as well
    out = work / "here.csv"
    assert murex.screen(str(json_path), MUTAG_FILES, out, chunk_size=40) == 188
    assert read(out) == expected


@pytest.mark.parametrize("threads, expected", [(1, ["-j", "1"]), (3, ["-j", "3"]), (None, [])])
def test_each_chunk_runs_murex_match_on_the_threads_asked(graph_patterns, work, monkeypatch, threads, expected):
    """murex-match alone uses every core: a worker of one thread must ask for one."""
    import murex._screening as screening
    seen = []
    real = screening.run_program

    def spy(program, args, folder):
        seen.append(list(args))
        return real(program, args, folder)

    monkeypatch.setattr(screening, "run_program", spy)
    murex.screen(graph_patterns, MUTAG_FILES, work / "rows.csv", chunk_size=100, threads=threads)
    assert seen and all(args[-len(expected):] == expected if expected else "-j" not in args for args in seen)


def test_a_bad_record_names_the_library_line_and_leaves_nothing(cluster, molecule_patterns, work):
    library = work / "library.smi"
    library.write_text("CC a\nCCO b\nCCC c\nCCCC d\nC1CC e\nCO f\n")
    out = work / "screened.csv"
    for client in (cluster, None):
        with pytest.raises(murex.MurexError) as failure:
            murex.screen(molecule_patterns, [library], out, client=client, chunk_size=2, strict=True)
        assert f"{library}:5:" in str(failure.value)
        assert "chunk" not in str(failure.value)
        assert os.listdir(work) == ["library.smi"]


def test_an_unreadable_record_keeps_an_empty_row_as_in_one_run(cluster, molecule_patterns, work):
    library = work / "library.smi"
    library.write_text("CC a\nCCO b\nCCC c\nCCCC d\nC1CC e\nCO f\n")
    out = work / "screened.csv"
    expected = one_run(molecule_patterns, [str(library)], work, molecules=True)
    assert murex.screen(molecule_patterns, [library], out, client=cluster, chunk_size=2) == 6
    assert read(out) == expected
    row = expected.split(b"\r\n")[5]
    assert row.startswith(str(library).encode() + b",5,,") and set(row.split(b",")[3:]) == {b""}
