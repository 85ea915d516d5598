// adx2wav: decodes a CRI ADX file into a 16-bit PCM WAV file.
#include "AdxConvert.h"
#include "ConverterCommandLine.h"

int main(int argc, char** argv)
{
    const kelvo::adx::ConverterProgram program{
        .name = "adx2wav",
        .usage = "adx2wav input.adx [output.wav]   (the output defaults to the input's name with .wav)",
        .outputDotExtension = ".wav",
        .ignoredOptionPrefixes = {},
        .reuseExistingOutputCase = false,
        .convert = kelvo::adx::ConvertAdxToWav,
    };
    return kelvo::adx::RunConverter(program, argc, argv);
}
