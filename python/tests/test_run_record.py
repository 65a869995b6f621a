"""The run record the package writes after murex: the same text murex-mine
writes for the same folder (tests/text/run_record_test.cpp holds it too)."""
from murex._mining import write_run_record


def test_run_record_is_the_documented_text(tmp_path):
    (tmp_path / "a.txt").write_bytes(b"1 C\n")
    (tmp_path / "murex.ini").write_bytes(b"#GEVALFUNC frequency 0\n")
    (tmp_path / "initial_status.out").write_bytes(b"s\n")
    (tmp_path / "good_pair.out").write_bytes(b"1\n\n1\n1\nevaluation= 1\n")
    write_run_record(str(tmp_path), ["a.txt"])
    assert (tmp_path / "run_record.tsv").read_bytes() == (
        b"murex run record 1\n"
        b"# What the run read and wrote; murex-report checks the run folder against it.\n"
        b"class_file\ta.txt\tbytes=4\tsha256=6f1f7902ef7b2ab66f1d176f4d9cf11334a4ea0111218825a6bbe25c14eb27c7\n"
        b"settings\tmurex.ini\tbytes=23\tsha256=aee56114b69ecc89ee92c9e1f9fa5bb9c833f835be7188ea5121732efad3c5b8\n"
        b"status\tinitial_status.out\tbytes=2\tsha256=cbc80bb5c0c0f8944bf73b3a429505ac5cde16644978bc9a1e74c5755f8ca556\n"
        b"good_pairs\tgood_pair.out\tbytes=21\tsha256=721ddab5ead70d8003ab31dfe83578c7f6d06547200d80e5524ca3928964b539"
        b"\tpatterns=1\n")
