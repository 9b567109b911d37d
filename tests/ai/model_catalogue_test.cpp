/*
 * Pins the model catalogue as other code reads it: the order of the entries, their hardware flags
 * and the voices of each kind of model. The lists are compared whole, so adding, moving or
 * renaming an entry has to be matched here.
 */
#include "ai/model_catalogue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ModelCatalogue, NineEntriesInOrderWithTheirHardwareFlags) {
    const std::vector<AiModel> models = ai_models();
    // Each flag gathers its ids in catalogue order, so a wrong flag shows up as the id's name.
    std::vector<std::string> ids, not_installable, nvidia_only, asked_for;
    for (const AiModel& model : models) {
        ids.emplace_back(model.id);
        if (!model.installable) not_installable.emplace_back(model.id);
        if (model.needs_nvidia) nvidia_only.emplace_back(model.id);
        if (model.asked_for) asked_for.emplace_back(model.id);
    }
    EXPECT_EQ(ids,
              (std::vector<std::string>{"system", "kokoro", "omnivoice", "kitten", "chatterbox",
                                        "composer", "heartmula", "yue2", "acestep"}));
    EXPECT_EQ(not_installable, std::vector<std::string>{"acestep"});
    EXPECT_EQ(nvidia_only, (std::vector<std::string>{"heartmula", "yue2"}));
    EXPECT_EQ(asked_for, (std::vector<std::string>{"kokoro", "omnivoice", "heartmula", "yue2"}));
    // Positions follow the list above: 0 is system, 5 is composer and 1 is kokoro. An entry put in
    // ahead of them shifts these checks.
    EXPECT_TRUE(models[0].home.empty());
    EXPECT_TRUE(models[5].home.empty());
    EXPECT_FLOAT_EQ(models[1].disk_gb, 0.3f);
}

TEST(ModelCatalogue, EachCallGivesItsOwnList) {
    std::vector<AiModel> first = ai_models();
    first.clear();
    EXPECT_EQ(ai_models().size(), 9u);
}

TEST(ModelCatalogue, VoicesOfAModel) {
    EXPECT_EQ(model_voices("system"), std::vector<std::string>{"default"});
    const std::vector<std::string> kokoro = model_voices("kokoro");
    // Ends the test on a wrong count, since front() and back() of an empty list are undefined.
    ASSERT_EQ(kokoro.size(), 17u);
    EXPECT_EQ(kokoro.front(), "af_heart");
    EXPECT_EQ(kokoro.back(), "bm_daniel");
    EXPECT_EQ(model_voices("kitten"), (std::vector<std::string>{"Jasper", "Bella", "Luna", "Bruno",
                                                                "Rosie", "Hugo", "Kiki", "Leo"}));
    EXPECT_EQ(model_voices("chatterbox"), std::vector<std::string>{"default"});
    EXPECT_TRUE(model_voices("composer").empty());
    EXPECT_TRUE(model_voices("nonexistent").empty());
    EXPECT_TRUE(model_voices("Kokoro").empty());  // ids match byte for byte
}

}  // namespace
}  // namespace tav
