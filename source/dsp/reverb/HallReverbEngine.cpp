#include "dsp/reverb/HallReverbEngine.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> hallDesign {
            { 20.4f, 24.9f, 29.7f, 34.1f, 38.3f, 41.7f, 44.9f, 47.3f },
            { 0.13f, 0.17f, 0.19f, 0.23f, 0.29f, 0.31f, 0.37f, 0.41f },
            { 1, -1, -1, 1, 1, 1, -1, -1 },
            0.24f,   // depthBaseMs
            0.9f,    // phaseStep
            0.6f,
            1.35f,   // Size scales the lines from 0.6 to 1.35
            1.18f,   // low-band decay factor
            18000.0f,
            1000.0f,   // damping corner range
            4.3f,
            2801u,   // diffuser span and seed
            2.0f,
            0.3f   // starting decay and damping coefficient
        };

        const EarlyReflections::Design hallEarly {
            70.0f, { 14.0f, 22.0f, 31.0f, 42.0f, 55.0f }, { 17.0f, 26.0f, 35.0f, 47.0f, 60.0f }, { 0.22f, 0.16f, 0.12f, 0.09f, 0.06f }
        };

        constexpr float earlyLevel = 0.45f;
        constexpr float outputLevel = inverseSqrt8;
    }

    HallReverbEngine::HallReverbEngine() : EarlyNetworkReverbEngine (hallDesign, hallEarly, earlyLevel, outputLevel) {}
}
