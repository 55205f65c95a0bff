// The running converter application with a conversion database of its own: a material tree over
// it, materials made from records, and the modal loop that answers the dialogs a test opens.
#pragma once

#include "engine/scene/records/material_record.h"
#include "framework/hierarchy/hierarchy.h"
#include "persistence/db/database_impl.h"
#include "platform/user32/seams.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace matbartest {

constexpr uint32_t kDb = 7;
constexpr uint32_t kMaterialRoot = 7;

// A new[] copy of the text, as records own their names.
char* Owned(const char* text);

class MatBarTest : public dlgtest::RunningApp {
protected:
    MatBarTest();
    ~MatBarTest() override;

    hierarchy::CRef<hierarchy::CHierarchy> Tree();
    // A category below the folder (the root when null), with a small picture.
    hierarchy::CHierNodeBase* Category(const char* name, hierarchy::CHierNodeBase* folder = nullptr);
    // A material node below the folder holding a record with the diffuse colour and names.
    hierarchy::CHierNodeBase* Material(hierarchy::CHierNodeBase* folder, const char* name, float red = 0.5f,
                                       const char* texture = nullptr, const char* bump = nullptr,
                                       const char* reflection = nullptr);
    // Every dialog box that opens is handed to the answer (once per dialog window).
    void Answer(std::function<void(HWND dialog)> answer);
    // The control of that id anywhere below the window.
    static HWND FindControl(HWND window, int id);

    std::string path_;
    CQDBDatabaseImpl* db_ = nullptr;
    hierarchy::CRef<hierarchy::CHierarchy> tree_;
    hierarchy::CHierNodeBase* woods_ = nullptr; // a category below the root
    int dialogs_ = 0;
    // The nodes the test made, kept while it runs.
    std::vector<hierarchy::CRef<hierarchy::CHierNodeBase>> made_;
};

} // namespace matbartest
