// wav2adx: encodes a 16-bit PCM WAV file as CRI ADX.
#include "AdxConvert.h"
#include "ConverterCommandLine.h"

int main(int argc, char** argv)
{
    // Batch files written for older converters pass -sf<rate> and -ch<n>; the
    // ADX always keeps the WAV's own rate and channels.
    const kelvo::adx::ConverterProgram program{
        .name = "wav2adx",
        .usage = "wav2adx input.wav [output.adx]   (the output defaults to the input's name with .adx; "
                 "-sf<n> and -ch<n> are accepted and ignored)",
        .outputDotExtension = ".adx",
        .ignoredOptionPrefixes = {"-sf", "-ch"},
        .reuseExistingOutputCase = true,
        .convert = kelvo::adx::ConvertWavToAdx,
    };
    return kelvo::adx::RunConverter(program, argc, argv);
}
