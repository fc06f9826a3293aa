// The saved-record decoders on arbitrary bytes: the saved board ("GameData"), the saved hand
// ("NextBlocks"), and what a sealed value and the store's manifest hold once authenticated.
// The first byte picks the decoder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "puzzle/SavedRound.h"
#include "services/ObscuredStore.h"

using namespace corvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            const auto board = SavedRound::DecodeGameData(bytes);
            // What decodes encodes back to a text that decodes to the same board.
            if (board && SavedRound::DecodeGameData(SavedRound::EncodeGameData(*board)) != board)
                std::abort();
            break;
        }
        case 1: {
            const int catalogue = size > 1 ? data[1] : 0;
            const auto hand = SavedRound::DecodeNextBlocks(bytes, catalogue);
            if (hand)
                for (int index : *hand)
                    if (index < -1 || index >= catalogue) std::abort();
            break;
        }
        case 2: {
            for (bool sequenced : {false, true}) {
                const auto d = ObscuredStore::DecodeValue(bytes, sequenced);
                if (d && d->slot == 4 && d->text.size() > bytes.size()) std::abort();
            }
            break;
        }
        case 3: {
            const auto m = ObscuredStore::DecodeManifest(bytes);
            if (m &&
                ObscuredStore::DecodeManifest(ObscuredStore::EncodeManifest(*m))->sequences != m->sequences)
                std::abort();
            break;
        }
    }
    return 0;
}
