// The converter's document: one opened 3D model (a conversion job), saved as an object file with
// the user's materials remembered in the material file beside the source. While it writes, the
// document answers the encoder's questions on oversized and database textures.
#pragma once

#include "converter/app/conversion_job.h"
#include "converter/settings/converter_settings.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "platform/mfc/frame.h"

#include <memory>
#include <string>

class CQDBDatabase;
class CutilDBITexLoad;

// What the object encoder asks of the converter while it writes (handed over as the write
// parameters' texture callback).
class IQ3dConversionEvents : public P3DTextureCallback {
public:
    virtual bool ConfirmLargeTexture(const char* name, UINT width, UINT height, DWORD size) = 0;
    virtual bool LoadDatabaseTexture(const char* name, const BYTE** data, DWORD* size) = 0;
    virtual void FreeData(const BYTE* data, DWORD size) = 0;

    bool AcceptOversizeTexture(const char* name, UINT width, UINT height, DWORD recordSize) final {
        return ConfirmLargeTexture(name, width, height, recordSize);
    }
    bool GetTextureSourceBytes(const char* loadName, const BYTE** bytes, DWORD* size) final {
        return LoadDatabaseTexture(loadName, bytes, size);
    }
    void FreeTextureSourceBytes(const BYTE* bytes, DWORD size) final { FreeData(bytes, size); }

protected:
    ~IQ3dConversionEvents() = default;
};

class Cwq5ConvDoc : public CDocument, public IQ3dConversionEvents {
    DECLARE_DYNCREATE(Cwq5ConvDoc)

public:
    Cwq5ConvDoc();
    ~Cwq5ConvDoc() override;

    // The converter's settings every document copies its parameters from; set by the application.
    static void SetSharedSettings(ConverterSettings* settings);
    static ConverterSettings* GetSharedSettings();
    // The database whose textures the encoder may ask for (null: none).
    static void SetTextureDatabase(CQDBDatabase* database);

    Cwq5ConversionJob* GetJob() const { return job_.get(); }

    // Closing a document always offers to save it.
    BOOL IsModified() override { return TRUE; }
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
    // The job stays (its replacement lists carry over to the next opening).
    virtual void ResetContents() { DeleteContents(); }

    // Asked once the view shows the new document: apply the material file when there is one and
    // the user agrees.
    void OfferMaterialFile();

    // The name the save dialog proposes for a path that is not an object file.
    std::string ProposeSaveName(bool replace) const;

    bool ConfirmLargeTexture(const char* name, UINT width, UINT height, DWORD size) override;
    bool LoadDatabaseTexture(const char* name, const BYTE** data, DWORD* size) override;
    void FreeData(const BYTE* data, DWORD size) override;

    // A copy of the shared settings' write parameters (the encoder's defaults without settings).
    P3DParams CopyParams() const;

private:
    // The chosen path, or empty after Cancel.
    std::string PromptSavePath(bool replace) const;

    std::unique_ptr<Cwq5ConversionJob> job_;
    std::unique_ptr<CutilDBITexLoad> databaseTextures_;
};
