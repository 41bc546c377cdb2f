#pragma once

#include <juce_core/juce_core.h>

namespace vlm
{
    /** The host's state blob: "VC2!", a little-endian length L, L bytes of single-line XML, a zero byte. */
    namespace StateBlob
    {
        juce::MemoryBlock wrap (const juce::XmlElement& xml);

        /** The root's attributes that name the preset a state was saved with. */
        inline constexpr const char* presetNameAttribute = "presetName";
        inline constexpr const char* presetCategoryAttribute = "presetCategory";

        /** The blob of a PARAMETERS document with the preset's name and category on its root
            (replacing any it carries), as the processor stores its state. */
        juce::MemoryBlock wrapWithPreset (const juce::XmlElement& document, const juce::String& presetName,
                                          const juce::String& presetCategory);

        /** The parsed document, or nullptr when the data is too short, has the wrong magic, a zero
            length or text that is not UTF-8 XML. A length beyond the data parses what is there. */
        std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);
    }
}
