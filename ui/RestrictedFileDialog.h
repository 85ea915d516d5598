// An open or save dialog whose file list cannot be changed: no renaming,
// deleting, cutting or pasting by keyboard, no context menu, no dragging or
// dropping, and no new folders.
#pragma once

#include "CString.h"

#include <wx/string.h>

class wxWindow;

class CRestrictedFileDialog {
public:
    // filter: filterLength bytes of "description\0pattern\0" pairs (patterns
    // separated by ';'); none gives "All Files" with "*.*". The default
    // extension loses every '.' and keeps at most 3 characters. style adds
    // wxFD_* flags such as wxFD_OVERWRITE_PROMPT or wxFD_FILE_MUST_EXIST.
    CRestrictedFileDialog(bool open, wxWindow* owner, const char* initialFolder, const char* fileName,
                          const char* filter, int filterLength, const char* defaultExtension, long style = 0);
    virtual ~CRestrictedFileDialog() = default;

    // wxID_OK once a file was chosen, wxID_CANCEL otherwise.
    int DoModal();

    CString GetPathName() const { return m_path; }
    // The name with its extension.
    CString GetFileName() const;
    // After the name's last '.', "" without one.
    CString GetFileExt() const;
    // Before the name's last '.', "" without one.
    CString GetFileTitle() const;
    // Before the path's last '/', "" without one.
    CString GetFolder() const;

    const wxString& GetWildcard() const { return m_wildcard; }
    // Takes the path as chosen; the default extension is added to a name without one.
    void SetChosenPath(const CString& path);

    // "*.*" means every file, as a Linux user expects.
    static wxString FilterToWildcard(const char* filter, int filterLength);
    static CString CleanDefaultExtension(const char* extension);

private:
    bool m_open;
    wxWindow* m_owner;
    CString m_initialFolder;
    CString m_fileName;
    wxString m_wildcard;
    CString m_defaultExtension;
    long m_style;
    CString m_path;
};
