/*
 * Builds the document, frame and view that belong together for one resource id, and keeps the list
 * of documents it made. OpenDocumentFile drives the sequence: create the document, create a frame
 * around it, fill the document, then run the frame's initial update. The order decides who frees
 * the document: until the frame exists this code deletes it, afterwards it goes when its last view
 * closes. The list and each document's m_pDocTemplate are kept in step by AddDocument,
 * RemoveDocument and the destructor.
 */
#include "platform/mfc/doctemplate.h"

#include "platform/mfc/winapp.h"
#include "platform/user32/menus.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

// Documents still open forget the template.
CDocTemplate::~CDocTemplate() {
    for (CDocument* doc : m_docList)
        doc->m_pDocTemplate = nullptr;
}

void CDocTemplate::LoadTemplate() {
    platform::mfc::LoadResourceString(m_nIDResource, m_strDocStrings);
}

// Skips one newline for each field before the wanted one, then copies up to the next newline or
// the end. In "Main\nPlan\nNew", docName is field 1: the newline at 4 puts start at 5, the next is
// at 9, and the result is "Plan". A missing field and an empty one both give FALSE and an empty
// string.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int start = 0;
    for (int field = 0; field < index; ++field) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0) return FALSE;
        ++start;
    }
    const int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* object = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    // The class may produce an object that is not a document; it is deleted through its CObject
    // pointer, and nothing has been listed yet.
    if (doc == nullptr) {
        delete object;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

// The context tells the frame which view class to create and which document to attach. It lives on
// the stack, so it is valid only during LoadFrame. The views' initial update is left to
// InitialUpdateFrame, since the document is still empty here.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (frame == nullptr) {
        delete object;
        return nullptr;
    }
    // A frame that fails to load has deleted itself (PostNcDestroy).
    const DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return frame->LoadFrame(m_nIDResource, style, nullptr, &context) ? frame : nullptr;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    // Adding a document twice lists it once.
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) m_docList.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    // An unlisted document leaves the list unchanged, but its template pointer is cleared all the
    // same.
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
    pDoc->m_pDocTemplate = nullptr;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
    // Called from this constructor and not the base one, because during base construction the
    // virtual call would reach CDocTemplate::LoadTemplate and skip the menu and accelerators.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
    if (m_hMenuShared != nullptr) DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != nullptr) DestroyAcceleratorTable(m_hAccelTable);
}

// Can be repeated: the string is read again, while a menu or accelerator table already held is
// kept rather than loaded over and lost.
void CMultiDocTemplate::LoadTemplate() {
    CDocTemplate::LoadTemplate();
    if (m_hMenuShared == nullptr) {
        LPSTR name = MAKEINTRESOURCEA(static_cast<WORD>(m_nIDResource));
        HINSTANCE module = AfxFindResourceHandle(name, RT_MENU);
        // Both resources are optional. Looking first leaves the handle null when the id has none,
        // and the destructor skips null handles.
        if (FindResourceA(module, name, RT_MENU) != nullptr) m_hMenuShared = LoadMenuA(module, name);
    }
    if (m_hAccelTable == nullptr) {
        LPSTR name = MAKEINTRESOURCEA(static_cast<WORD>(m_nIDResource));
        HINSTANCE module = AfxFindResourceHandle(name, RT_ACCELERATOR);
        if (FindResourceA(module, name, RT_ACCELERATOR) != nullptr)
            m_hAccelTable = LoadAcceleratorsA(module, name);
    }
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    // A template string without a document name falls back to a fixed one, so the title is never
    // just a number.
    if (!GetDocString(name, docName)) name = "Untitled";
    char number[16];
    // The counter is raised before use, so the first title ends in 1. It is not lowered if the new
    // document then fails, so numbers can be skipped.
    snprintf(number, sizeof number, "%u", ++m_nUntitledCount);
    pDocument->SetTitle(name + number);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) return nullptr;
    // The document stays while its first frame is made, even though no view holds it yet.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    // Restored as soon as the frame attempt is over, because the failure paths below rely on the
    // document's own setting to free it with its last view.
    doc->m_bAutoDelete = autoDelete;
    // With automatic deletion switched off during the attempt, the document still exists here and
    // has to be deleted by hand.
    if (frame == nullptr) {
        delete doc;
        return nullptr;
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow(); // the document goes with its last view
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            // As for a new document, only the frame is destroyed; deleting doc here as well would
            // free it twice.
            frame->DestroyWindow();
            return nullptr;
        }
        // The path is recorded only after the file has opened.
        doc->SetPathName(lpszPathName);
    }
    // Comes last, so the views' first update sees a document that is already filled.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
