/*
 * Packs a parameter document into the host's state blob and reads one back. wrap writes the header
 * with a zero length, the single-line XML and a trailing zero byte, and then patches in the real
 * length. unwrap checks the size, the magic and a nonzero length before parsing the text as
 * untrusted XML.
 */
#include "state/StateBlob.h"
#include "state/UntrustedXml.h"

namespace vlm
{
    namespace
    {
        constexpr juce::uint32 magic = 0x21324356;   // 'V' 'C' '2' '!' read little-endian
    }

    juce::MemoryBlock StateBlob::wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;

        {
            juce::MemoryOutputStream out (block, false);
            out.writeInt ((int) magic);
            // Placeholder for the length, overwritten once the size of the text is known.
            out.writeInt (0);
            xml.writeTo (out, juce::XmlElement::TextFormat().singleLine());
            out.writeByte (0);
        }

        // Subtracts the 8 header bytes and the trailing zero: 100 bytes of XML make a 109-byte
        // block with a stored length of 100.
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) block.getSize() - 9);
        block.copyFrom (&length, 4, sizeof length);
        return block;
    }

    juce::MemoryBlock StateBlob::wrapWithPreset (const juce::XmlElement& document, const juce::String& presetName,
                                                 const juce::String& presetCategory)
    {
        juce::XmlElement named (document);
        named.setAttribute (presetNameAttribute, presetName);
        named.setAttribute (presetCategoryAttribute, presetCategory);
        return wrap (named);
    }

    std::unique_ptr<juce::XmlElement> StateBlob::unwrap (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto storedLength = (juce::uint64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (storedLength == 0)
            return {};

        const auto available = (juce::uint64) (sizeInBytes - 8);
        const auto length = (size_t) juce::jmin (storedLength, available);
        return parseUntrustedXml (static_cast<const char*> (data) + 8, length);
    }
}
