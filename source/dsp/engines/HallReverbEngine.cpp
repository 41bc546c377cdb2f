/*
 * Hall reverb, built entirely by EarlyNetworkReverbEngine from four values: the eight-line
 * hallDesign, the hallEarly reflection taps, the early level and the output level. The class
 * itself adds only its type.
 */
#include "dsp/engines/HallReverbEngine.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> hallDesign {
            .baseDelayMs = { 20.4f, 24.9f, 29.7f, 34.1f, 38.3f, 41.7f, 44.9f, 47.3f },
            .lfoRatesHz = { 0.13f, 0.17f, 0.19f, 0.23f, 0.29f, 0.31f, 0.37f, 0.41f },
            .lineSignPattern = { 1, -1, -1, 1, 1, 1, -1, -1 },
            .depthBaseMs = 0.24f,
            .phaseStep = 0.9f,
            .scaleLo = 0.6f,
            .scaleHi = 1.35f,
            .lowBandFactor = 1.18f,
            .dampingMaxHz = 18000.0f,
            .dampingMinHz = 1000.0f,
            .diffuserSpanMs = 4.3f,
            .diffuserSeed = 2801u,
            .startDecaySeconds = 2.0f,
            .startDampingCoefficient = 0.3f,
        };

        const EarlyReflections::Design hallEarly {
            .maxMs = 70.0f,
            .leftMs = { 14.0f, 22.0f, 31.0f, 42.0f, 55.0f },
            .rightMs = { 17.0f, 26.0f, 35.0f, 47.0f, 60.0f },
            .weights = { 0.22f, 0.16f, 0.12f, 0.09f, 0.06f },
        };

        constexpr float earlyLevel = 0.45f;
        constexpr float outputLevel = inverseSqrt8;
    }

    HallReverbEngine::HallReverbEngine() : EarlyNetworkReverbEngine (hallDesign, hallEarly, earlyLevel, outputLevel) {}
}
