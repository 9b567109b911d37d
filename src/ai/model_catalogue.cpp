#include "ai/model_catalogue.h"

#include <array>

namespace tav {
namespace {

constexpr std::array<std::string_view, 17> kokoro_voices = {
    "af_heart", "af_bella",  "af_nicole", "af_sarah", "af_sky",    "am_michael",
    "am_adam",  "am_fenrir", "am_puck",   "am_echo",  "bf_emma",   "bf_isabella",
    "bf_alice", "bm_george", "bm_fable",  "bm_lewis", "bm_daniel",
};
constexpr std::array<std::string_view, 8> kitten_voices = {
    "Jasper", "Bella", "Luna", "Bruno", "Rosie", "Hugo", "Kiki", "Leo",
};
constexpr std::array<std::string_view, 1> single_voice = {"default"};

constexpr std::array<AiModel, 9> catalogue = {{
    {.id = "system",
     .title = "Computer voice (built in)",
     .license = "Part of your system",
     .about = "Uses the speech voice that comes with your computer. Robotic but instant, no "
              "download.",
     .voices = {},
     .home = "",
     .note = "",
     .vram_gb = 0,
     .ram_gb = 0.5f,
     .disk_gb = 0,
     .music = false,
     .commercial_use = true,
     .needs_nvidia = false,
     .cpu_ok = true,
     .installable = true,
     .asked_for = false},
    {.id = "kokoro",
     .title = "Kokoro 82M",
     .license = "Apache-2.0",
     .about = "Natural American and British English voices. Runs on any laptop with no graphics "
              "card and no Python; about 160 MB to download.",
     .voices = kokoro_voices,
     .home = "https://huggingface.co/hexgrad/Kokoro-82M",
     .note = "",
     .vram_gb = 0,
     .ram_gb = 1,
     .disk_gb = 0.3f,
     .music = false,
     .commercial_use = true,
     .needs_nvidia = false,
     .cpu_ok = true,
     .installable = true,
     .asked_for = true},
    {.id = "omnivoice",
     .title = "OmniVoice",
     .license = "Code Apache-2.0, weights CC-BY-NC-4.0 (non-commercial)",
     .about = "Speaks 600+ languages and can copy a voice from a short sample clip.",
     .voices = single_voice,
     .home = "https://huggingface.co/k2-fsa/OmniVoice",
     .note = "Hardware needs are estimates (0.6B-parameter model).",
     .vram_gb = 4,
     .ram_gb = 8,
     .disk_gb = 6,
     .music = false,
     .commercial_use = false,
     .needs_nvidia = false,
     .cpu_ok = true,
     .installable = true,
     .asked_for = true},
    {.id = "kitten",
     .title = "Kitten TTS nano 0.8",
     .license = "Apache-2.0",
     .about = "Tiny English voice model that runs on any computer with no Python; about 60 MB to "
              "download.",
     .voices = kitten_voices,
     .home = "https://huggingface.co/KittenML/kitten-tts-nano-0.8-fp32",
     .note = "",
     .vram_gb = 0,
     .ram_gb = 0.5f,
     .disk_gb = 0.1f,
     .music = false,
     .commercial_use = true,
     .needs_nvidia = false,
     .cpu_ok = true,
     .installable = true,
     .asked_for = false},
    {.id = "chatterbox",
     .title = "Chatterbox",
     .license = "MIT",
     .about = "Expressive English voice with voice copying from a sample clip.",
     .voices = single_voice,
     .home = "https://huggingface.co/ResembleAI/chatterbox",
     .note = "Hardware needs are estimates.",
     .vram_gb = 6,
     .ram_gb = 8,
     .disk_gb = 6,
     .music = false,
     .commercial_use = true,
     .needs_nvidia = false,
     .cpu_ok = true,
     .installable = true,
     .asked_for = false},
    {.id = "composer",
     .title = "Built-in composer",
     .license = "Part of Tavrolin",
     .about = "Makes simple royalty-free background music in a few seconds, in five moods.",
     .voices = {},
     .home = "",
     .note = "",
     .vram_gb = 0,
     .ram_gb = 0.2f,
     .disk_gb = 0,
     .music = true,
     .commercial_use = true,
     .needs_nvidia = false,
     .cpu_ok = true,
     .installable = true,
     .asked_for = false},
    {.id = "heartmula",
     .title = "HeartMuLa oss 3B",
     .license = "Apache-2.0",
     .about = "Full songs or instrumentals from a style description and lyrics.",
     .voices = {},
     .home = "https://github.com/HeartMuLa/heartlib",
     .note = "GPU memory is an estimate for a 3B model with lazy loading.",
     .vram_gb = 16,
     .ram_gb = 32,
     .disk_gb = 20,
     .music = true,
     .commercial_use = true,
     .needs_nvidia = true,
     .cpu_ok = false,
     .installable = true,
     .asked_for = true},
    {.id = "yue2",
     .title = "YuE2 3B",
     .license = "CC-BY-NC-4.0 (non-commercial)",
     .about = "High-quality songs from lyrics and a style prompt. Linux only per its authors.",
     .voices = {},
     .home = "https://huggingface.co/m-a-p/YuE2-3B",
     .note = "Its authors list a 24 GB NVIDIA GPU with BF16.",
     .vram_gb = 24,
     .ram_gb = 32,
     .disk_gb = 20,
     .music = true,
     .commercial_use = false,
     .needs_nvidia = true,
     .cpu_ok = false,
     .installable = true,
     .asked_for = true},
    {.id = "acestep",
     .title = "ACE-Step 1.5",
     .license = "MIT",
     .about = "Lighter music model; its authors say it runs in under 4 GB of graphics memory.",
     .voices = {},
     .home = "https://github.com/ace-step/ACE-Step-1.5",
     .note = "Set up by hand with its own installer; disk is an estimate.",
     .vram_gb = 4,
     .ram_gb = 16,
     .disk_gb = 15,
     .music = true,
     .commercial_use = true,
     .needs_nvidia = false,
     .cpu_ok = false,
     .installable = false,
     .asked_for = false},
}};

}  // namespace

std::vector<AiModel> ai_models() {
    return {catalogue.begin(), catalogue.end()};
}

std::span<const AiModel> ai_catalogue() {
    return catalogue;
}

std::vector<std::string> model_voices(std::string_view id) {
    const std::span<const std::string_view> voices = model_voice_names(id);
    return {voices.begin(), voices.end()};
}

std::span<const std::string_view> model_voice_names(std::string_view id) {
    if (id == "system") return single_voice;
    for (const AiModel& model : catalogue)
        if (model.id == id) return model.voices;
    return {};
}

}  // namespace tav
