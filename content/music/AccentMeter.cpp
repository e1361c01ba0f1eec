// Renders and masters the soundtrack as the generator does, then prints how far every cue that the picture
// flashes on stands out of the beats around it (onset contrast in the band of crashes, snares and stabs; a
// clear accent reaches about 2 or more).

#include "Arrangement.h"
#include "Mastering.h"
#include "OnsetStrength.h"
#include "SongRenderer.h"

#include <cstdio>
#include <exception>
#include <vector>

int main()
{
    using namespace vorna::music;
    try {
        const Arrangement show = showArrangement();
        std::vector<double> accents;
        for (const Cue& cue : show.cues) {
            if (cue.kind == Cue::Kind::Hit || cue.kind == Cue::Kind::Accent || cue.kind == Cue::Kind::Stutter ||
                cue.kind == Cue::Kind::Swell) {
                accents.push_back(cue.beat);
            }
        }
        StereoBuffer mix = SongRenderer().render(expand(show));
        const MasteringReport report = master(mix, -14.0, 0.79f);
        std::printf("mastered: %.1f LUFS, peak %.2f\n", report.loudness, static_cast<double>(report.peak));
        const BandEnergy bands = measureBands(mix);
        const std::vector<double> flux = measureFlux(mix);
        std::printf("    beat  high-band contrast  flux contrast\n");
        for (double beat : accents) {
            std::printf("%8.2f  %18.2f  %13.2f\n", beat, accentContrast(bands.high, beat, accents),
                        fluxContrast(flux, beat));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorna_accent_meter: %s\n", error.what());
        return 1;
    }
    return 0;
}
