// Checksums of the entries' extracted files: "Load Hash File" and "Create
// SFV File" reload the list and fill HashStringHex/HashStringDec from each
// entry's file (the SFV command also writes "<list>.sfv" beside the list);
// "Save Hash FIle" writes the rows with their checksum column to
// "Hash-<list>", an entry list that Load reads again.
#pragma once

#include "relinker/list/LoadList.h"
#include "relinker/list/RelinkerList.h"

#include <ctime>
#include <string>

namespace kelvo::relinker {

// The algorithm list's choice: HashAlgorithm number and SHA-2 length.
struct HashChoice {
    int algorithm = 1;  // CRC-32
    int sha2Bits = 256;
};
// Items of the list in order: "CRC32", "GOSTHash", "MD2", "MD4", "MD5",
// "SHA-1", "SHA-2 256", "SHA-2 384", "SHA-2 512"; CRC-32 for any other.
HashChoice HashChoiceForItem(int position);

std::string SfvFilePath(const RelinkerList& list);   // folder + list name + ".sfv"
std::string HashListPath(const RelinkerList& list);  // folder + "Hash-" + list name

// Reloads the list as Load does (its failures come back unchanged) and
// checksums every entry file. An entry file that is missing or unreadable
// keeps empty hash columns and makes the outcome a warning naming it.
LoadOutcome LoadHashFile(RelinkerList& list, const HashChoice& choice, RelinkerFeedback& feedback);

// The same reload, writing the SFV file (CRLF lines, dated with now). The
// file is written only when every entry could be checksummed; an older SFV
// file stays until then.
LoadOutcome CreateSfvFile(RelinkerList& list, const HashChoice& choice, RelinkerFeedback& feedback,
                          std::time_t now = std::time(nullptr));

// Writes the hash list (CRLF lines) from the rows as they stand; changes no row.
CommandOutcome SaveHashFile(const RelinkerList& list, RelinkerFeedback& feedback);

} // namespace kelvo::relinker
