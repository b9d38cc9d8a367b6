// SPDX-License-Identifier: MIT
// The members of the old reference-counted std::string that libstdc++'s exception classes
// (std::runtime_error and its kin hold their message in one) ask for: defined here, they keep the
// library's cow-string-inst object out of the link, which would bring all of that string and
// std::random_device along with its unwind tables, about 34 KB. See string_members_windows.cpp.
// The old string is this file's std::string only: the macro comes before any include.
#define _GLIBCXX_USE_CXX11_ABI 0
#include <string>

template std::string::_Rep* std::string::_Rep::_S_create(size_type, size_type,
                                                         const std::allocator<char>&);
template char* std::string::_Rep::_M_clone(const std::allocator<char>&, size_type);
template void std::string::_Rep::_M_destroy(const std::allocator<char>&);
template void std::string::_Rep::_M_dispose(const std::allocator<char>&);
template char* std::string::_S_construct(size_type, char, const std::allocator<char>&);
template std::string& std::string::assign(const std::string&);
template void std::string::swap(std::string&);
