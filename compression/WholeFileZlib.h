// Whole-file zlib compression in three framings:
//
//   framing                               deflate           inflate
//   MODE1  zlib stream (RFC 1950)         DeflateFile       InflateFile
//   MODE2  raw deflate (RFC 1951)         DeflateFileRaw    InflateFileRaw
//   MODE3  ZlibMode3Header + zlib stream  DeflateFileMode3  InflateFileMode3
//
// Each returns 0 or a negative code (ZlibResult.h). A source or target that
// cannot be opened is shown in a "Code ..." box through the sink; the
// routines' own failures also set ZlibResultText(), zlib's codes do not.
// The target is written under a temporary name and renamed over it on
// success: a failure leaves no partial target and an existing one untouched.
// A target that is the source itself is refused (never in place).
//
// level is a zlib level: -1 for zlib's default, 0 to 9.
// Run on the user-interface thread; they pump messages between chunks.
#pragma once

#include "MessageSink.h"
#include "Mode3HeaderStore.h"

#include <cstddef>
#include <string>

[[nodiscard]] int DeflateFile(const std::string& source, const std::string& target, int level, MessageSink& sink);
[[nodiscard]] int InflateFile(const std::string& source, const std::string& target, MessageSink& sink);

[[nodiscard]] int DeflateFileRaw(const std::string& source, const std::string& target, int level, MessageSink& sink);
[[nodiscard]] int InflateFileRaw(const std::string& source, const std::string& target, MessageSink& sink);

// Starts the target with the bytes the store keeps for recordIndex (zero when
// none). A source of 4 GiB or more gives -12: the header holds u32 lengths.
[[nodiscard]] int DeflateFileMode3(const std::string& source, const std::string& target, int level,
                                   std::size_t recordIndex, const Mode3HeaderStore& store, MessageSink& sink);
// Keeps the source's first 16 bytes in the store under recordIndex once the
// header has passed its checks (-10 for the word, -11 for the stream start).
[[nodiscard]] int InflateFileMode3(const std::string& source, const std::string& target,
                                   std::size_t recordIndex, Mode3HeaderStore& store, MessageSink& sink);
