#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
    /** The host's state blob: "VC2!", a little-endian length L, L bytes of single-line XML, a zero byte. */
    namespace StateBlob
    {
        juce::MemoryBlock wrap (const juce::XmlElement& xml);

        /** The parsed document, or nullptr when the data is too short, has the wrong magic, a zero
            length or text that is not UTF-8 XML. A length beyond the data parses what is there. */
        std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);
    }
}
