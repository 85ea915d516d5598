// The first video stream (MPEG stream 0xE0) of a PSP movie (.pmf) or a PS2
// movie (.pss), copied into a plain video elementary-stream file: the payloads
// of its video packets in file order, nothing else.
//
// Both run on the calling thread and call PumpMessages() after every unit of
// the stream. Neither shows a box: on failure the error file (ErrorCodeRecord.h)
// holds flag 1 and the message, exactly as after a plug-in step, and the result
// says the same. On success the error file holds the reset record (flag 0).
//
// The output is written under a temporary name beside its target and renamed
// over it only when the whole stream was copied, so a failure leaves no partial
// file and keeps an earlier one.
//
// Messages ("%s" is the input path unless said otherwise):
//   "Code pmf01 - Error Opening %s"              the input cannot be opened
//   "Code pmf01a - Error Opening %s"             the output (its path) cannot be created
//   "Code pmf01b - invalid file header %s"       the file does not start with "PSMF"
//   "Code pmf01c - Damaged video packet at 0x%llX in %s"
//                                                a video packet claims more bytes than it
//                                                or the file holds
//   "Code pmf01d - Error Reading %s"             the input cannot be read
//   "Code pmf01e - Error Writing %s"             the output (its path) cannot be written
// and the same with "pss01" for a PS2 movie, whose "b" text is
//   "Code pss01b - invalid pss file End code %s" the file does not end with 00 00 01 B9.
#pragma once

#include <string>

struct StreamExtractionResult {
    bool succeeded = false;
    std::string message;    // the error file's text when it failed
    std::string outputPath; // the file written (also set on failure)
};

// Units start at offset 2048 after the "PSMF" header and are walked up to the
// end of the file. The conversion writes "dump.stream" into its work folder.
StreamExtractionResult ExtractPmfVideoStream(const std::string& inputPath, const std::string& outputPath);

// Units start at offset 0 and are walked up to the program end code (or the
// end of the file, when misaligned units never meet it).
StreamExtractionResult ExtractPssVideoStream(const std::string& inputPath, const std::string& outputPath);

// Where the player wants a PS2 movie's stream: beside it, with ".m2v" added to
// its whole name (folder ends with '/'): "intro.pss" gives "intro.pss.m2v".
std::string PssStreamPath(const std::string& folder, const std::string& name);
