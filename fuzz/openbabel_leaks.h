#pragma once
// Open Babel's SMILES parser leaks the stereo record of a malformed chiral atom
// ("[C@[H]") when it gives up; only frames inside Open Babel are suppressed.
// Included by the one source file of each fuzz target that reads molecules
// through Open Babel: it defines the function LeakSanitizer looks for.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libopenbabel.so\nleak:/openbabel/3.1.1/\n";
}
