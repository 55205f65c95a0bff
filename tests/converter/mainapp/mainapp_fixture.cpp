/*
 * Runs the converter application inside a test and replaces its user by queued answers. Start
 * hands a command line to InitInstance, Command sends menu commands to the frame, and Finish
 * destroys the frame and calls ExitInstance. While a command runs, the scripted frame records what
 * it is asked and takes the next answer from its queues, so a test fills these before it sends the
 * command. Rows looks at the material database from outside, through a SQLite connection of its
 * own.
 */
#include "tests/converter/mainapp/mainapp_fixture.h"

#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/seams.h"
#include "tests/support/engine_fixture.h"

#include <sqlite3.h>

namespace mainapp {

namespace {
// False stands for a cancelled dialog and leaves path as it was. That happens with no answer left
// and with an empty one, but the empty one is used up: {"/a", ""} answers once, then cancels.
bool Answer(std::deque<std::string>& answers, CString& path) {
    if (answers.empty()) return false;
    const std::string answer = answers.front();
    answers.pop_front();
    if (answer.empty()) return false;
    path = answer.c_str();
    return true;
}
} // namespace

bool ScriptedFrame::BrowseFolder(const std::string& title, UINT flags, CString& path) {
    // Recorded before Answer overwrites path, so the entry holds the folder the dialog would have
    // started in.
    browsed.push_back({title, flags, static_cast<LPCSTR>(path)});
    return Answer(folders, path);
}

bool ScriptedFrame::PickSourceFile(CString& path) {
    return Answer(sources, path);
}

bool ScriptedFrame::PickTargetFile(CString& path) {
    proposedTargets.emplace_back(static_cast<LPCSTR>(path));
    return Answer(targets, path);
}

bool ScriptedFrame::RunObjectConversion(const std::string& source, const std::string& target,
                                        const P3DParams& params, NetworkRoots* roots,
                                        const ConversionProgress& progress) {
    conversions.push_back({source, target});
    // The caller may pass no list. The scripted roots are added before the scripted answer is
    // asked for, so they are reported in both cases.
    if (roots) roots->insert(roots->end(), networkRootsToReport.begin(), networkRootsToReport.end());
    if (conversionAnswer) return conversionAnswer();
    return Cwq5ConvMainFrame::RunObjectConversion(source, target, params, roots, progress);
}

bool ScriptedFrame::RunDirectoryConversion(const std::string& source, const std::string& target,
                                           const P3DParams& params, const ConvDirectoryOptions* options,
                                           const ConversionProgress& progress) {
    conversions.push_back({source, target});
    if (conversionAnswer) return conversionAnswer();
    return Cwq5ConvMainFrame::RunDirectoryConversion(source, target, params, options, progress);
}

ConverterProgram::ConverterProgram() {
    // The backend and the placed files have to be there before InitInstance runs, so this is done
    // here and not in Start.
    platform::d3d9::gl::UseOpenGlBackend();
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    Place(WQ5_SKIN, "WQ5ConverterRes.dll");
    Place(WQ5_PLAYER_OCX, "wq5Player.ocx");
}

ConverterProgram::~ConverterProgram() {
    // A test that called Finish itself, or whose start failed, does not get a second ExitInstance.
    if (started_ && !finished_) Finish();
    platform::testing::PumpUntilIdle();
    wq5test::StopEngine();
}

bool ConverterProgram::Start(const std::string& commandLine) {
    // Static, because the application keeps a bare pointer into this text after Start has
    // returned.
    static std::string line;
    line = commandLine;
    app_.m_lpCmdLine = line.data();
    app_.m_nCmdShow = SW_SHOWNORMAL;
    started_ = app_.InitInstance() != FALSE;
    platform::testing::PumpUntilIdle();
    return started_;
}

int ConverterProgram::Finish() {
    finished_ = true;
    if (app_.m_pMainWnd && ::IsWindow(app_.m_pMainWnd->m_hWnd)) app_.m_pMainWnd->DestroyWindow();
    platform::testing::PumpUntilIdle();
    // From here on Frame() answers null, and OpenChildren answers 0.
    app_.m_pMainWnd = nullptr;
    return app_.ExitInstance();
}

int ConverterProgram::OpenChildren() const {
    if (!Frame()) return 0;
    HWND client = ::GetDlgItem(Frame()->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    int count = 0;
    // Walks the direct children of the client window only; windows inside a child are not counted.
    for (HWND child = client ? ::GetWindow(client, GW_CHILD) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

void ConverterProgram::Command(UINT id) {
    ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, id, 0);
    platform::testing::PumpUntilIdle();
}

std::vector<std::vector<std::string>> ConverterProgram::Rows(const std::string& sql) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    // Without the create flag a missing file stays missing and the answer is empty. The handle is
    // closed on failure too, since SQLite usually allocates one even then.
    if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // Statements without rows, such as an INSERT, are carried out by the first step and answer an
    // empty list, as does one that fails to prepare.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // SQL NULL becomes an empty text and cannot be told from one.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
    }
    // The statement has to go first: sqlite3_close refuses a connection with unfinalized
    // statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace mainapp
