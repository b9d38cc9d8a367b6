// SPDX-License-Identifier: MIT
// The two members of std::string that libstdc++'s own objects ask for and the program's code,
// which inlines them, does not define: defined here, they keep the library's string-inst object
// out of the link. That object instantiates all of std::string, and the PE linker keeps every
// object's unwind tables (.eh_frame) and through them every function they describe, so it would
// bring about 29 KB of unused code and tables into the 32-bit program. Like the terminate
// handler, this must stay a source of the program itself, linked before the libraries; were the
// library's object pulled in all the same, its definitions and these are the same and either
// serves (the size test would see the growth).
#include <string>

template std::string::pointer std::string::_M_create(size_type&, size_type);
template int std::string::compare(const char*) const;
