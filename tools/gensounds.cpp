// Writes the main window's three alert sounds as 16-bit PCM WAV files into the folder given on
// the command line:
//   soundrequests.wav      a soft rising two-note chime (a server needs attention)
//   soundyellowalert.wav   two falling notes, played twice (yellow state)
//   soundredalert.wav      a fast, harsh high-low siren (red state)
// The tones are computed here, so the program ships no recorded audio. The output is the same
// on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

// One note: a frequency in Hz (0 is a pause), a length in milliseconds, a loudness 0..1 and
// whether odd harmonics roughen it.
struct Note
{
    double hz;
    int ms;
    double level;
    bool harsh;
};

void appendnote(std::vector<int16_t> &out, const Note &n)
{
    const int count = n.ms * kRate / 1000;
    // Short fades at both ends keep the notes free of clicks.
    const int fade = std::min(count / 4, kRate / 200);
    for (int i = 0; i < count; ++i) {
        double v = 0;
        if (n.hz > 0) {
            const double phase = 2 * std::numbers::pi * n.hz * i / kRate;
            v = std::sin(phase);
            if (n.harsh)
                v = 0.7 * v + 0.2 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
            double env = 1;
            if (i < fade)
                env = double(i) / fade;
            else if (i >= count - fade)
                env = double(count - 1 - i) / fade;
            v *= env * n.level;
        }
        out.push_back(int16_t(std::lround(v * 32000)));
    }
}

void put16(std::string &b, uint16_t v)
{
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void put32(std::string &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

bool writewav(const std::string &path, const std::vector<Note> &notes)
{
    std::vector<int16_t> samples;
    for (const Note &n : notes)
        appendnote(samples, n);
    const uint32_t data = uint32_t(samples.size() * 2);
    std::string b;
    b += "RIFF";
    put32(b, 36 + data);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, kRate);
    put32(b, kRate * 2); // bytes per second
    put16(b, 2);         // bytes per sample frame
    put16(b, 16);        // bits per sample
    b += "data";
    put32(b, data);
    for (const int16_t s : samples)
        put16(b, uint16_t(s));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(b.data(), std::streamsize(b.size()));
    f.close();
    return bool(f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + '/';
    const bool ok = writewav(dir + "soundrequests.wav", {{784, 140, 0.5, false}, {1175, 260, 0.5, false}}) &&
                    writewav(dir + "soundyellowalert.wav", {{880, 180, 0.7, false},
                                                            {659, 180, 0.7, false},
                                                            {0, 120, 0, false},
                                                            {880, 180, 0.7, false},
                                                            {659, 260, 0.7, false}}) &&
                    writewav(dir + "soundredalert.wav", {{1320, 110, 0.9, true},
                                                         {990, 110, 0.9, true},
                                                         {1320, 110, 0.9, true},
                                                         {990, 110, 0.9, true},
                                                         {1320, 110, 0.9, true},
                                                         {990, 220, 0.9, true}});
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the sounds into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
