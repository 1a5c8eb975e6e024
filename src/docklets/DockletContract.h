/* The docklet contract: the one file a docklet library includes.
 *
 * A docklet is a library in its own folder under "Docklets" that takes over one dock item. The
 * dock looks the exports below up by their undecorated names (every one is optional) and calls
 * them on its user-interface thread. A docklet calls the host services below, which Zelvane.exe
 * exports under their undecorated names: find them with GetProcAddress on the main module,
 * GetModuleHandle(NULL). Every text is 8-bit: each byte is the character of the same code.
 * Every buffer the dock fills for a docklet, and every buffer a docklet hands to a service that
 * writes text, holds ZV_DOCKLET_TEXT_SIZE bytes; the services never write more, the terminator
 * included (a label is cut, a folder that does not fit is written as an empty string). A file
 * or folder name a docklet hands to a service is read up to its terminator or
 * ZV_DOCKLET_TEXT_SIZE bytes, whichever comes first; a label is read to its terminator.
 *
 * Pictures crossing the boundary are DockletImage objects: a table pointer, the native GDI+
 * image handle and a last status, in this order. This is the layout of the GDI+ SDK's image
 * classes as the platform SDK's compiler builds them, and a neutral one for every other
 * compiler: the table's first entry releases the object, given the object and flags (bit 0 set:
 * free the object's memory too). The dock reads a docklet's picture only through the native
 * handle and the flat GDI+ functions and calls nothing of the table but that first entry; the
 * pictures the dock hands out are built to the same layout.
 *
 *  - Built by the platform SDK's compiler (or clang for the -msvc targets), the SDK's
 *    Gdiplus::Image and Gdiplus::Bitmap may be passed as they are: their first table entry is
 *    the deleting destructor.
 *  - Built by g++ (mingw-w64), the GDI+ wrapper classes must NOT cross the boundary: g++ puts
 *    two destructors first in the table, and the dock would release such an object through the
 *    wrong entry. Build a DockletImage instead, with a table of your own whose first entry
 *    disposes of the native image and, when bit 0 of the flags is set, frees the object.
 *  - A picture the dock hands out (DockletLoadGDIPlusImage) is released with
 *    DockletReleaseImage below, whatever compiler built the docklet; a docklet built by the
 *    platform SDK's compiler may also `delete` it as a Gdiplus::Image.
 *
 * GDI+ is started by the dock; a docklet does not start it. */
#ifndef ZELVANE_DOCKLET_CONTRACT_H
#define ZELVANE_DOCKLET_CONTRACT_H

#include <windows.h>
#include <shellapi.h> /* HDROP */

#ifdef __cplusplus
extern "C" {
#endif

#define ZV_DOCKLET_TEXT_SIZE 260

/* A picture crossing the boundary (see above). Native is a GpImage* of the flat GDI+ API. */
typedef struct DockletImage DockletImage;
typedef struct DockletImageTable {
  /* Disposes of the native image; bit 0 of flags set: frees the object as well. */
  void* (*Release)(DockletImage* self, unsigned int flags);
} DockletImageTable;
struct DockletImage {
  const DockletImageTable* Table;
  void* Native;
  int LastStatus;
};

/* Releases a picture and its memory through its own table: the way to let go of a picture the
 * dock handed out. */
static inline void DockletReleaseImage(DockletImage* image) {
  if (image && image->Table && image->Table->Release) image->Table->Release(image, 1);
}

/* ---- The docklet's exports, called by the dock ----------------------------------------- */

/* Names the docklet in the "Add Item" menu. Each buffer holds ZV_DOCKLET_TEXT_SIZE bytes,
 * zeroed before the call; only the name is used. */
typedef void(WINAPI* OnGetInformationProc)(char* name, char* author, int* version, char* notes);
/* Right after the library is loaded for an item. window is the item's window, to be passed to
 * every service. ini and iniGroup name the file and section of the docklet's settings, or are
 * both null (a new docklet without stored defaults). The result comes back in every later
 * call as data; the dock never touches it. */
typedef void*(WINAPI* OnCreateProc)(HWND window, HINSTANCE instance, char* ini, char* iniGroup);
/* At every save of the dock's settings: the docklet writes its settings into the section. */
typedef void(WINAPI* OnSaveProc)(void* data, char* ini, char* iniGroup, BOOL isForExport);
/* Before the library is unloaded; the docklet frees its data here. After it returns, no export
 * is called for this item again and its window is gone. */
typedef void(WINAPI* OnDestroyProc)(void* data, HWND window);
/* A click, a double click, a middle button press, a right click: the pointer relative to the
 * item's top-left corner and the item's size, both valid during the call. The right click's
 * TRUE means handled; otherwise "OnConfigure" runs when exported, else the dock's menu shows. */
typedef BOOL(WINAPI* OnMouseProc)(void* data, POINT* cursor, SIZE* size);
typedef void(WINAPI* OnConfigureProc)(void* data);
/* TRUE: the docklet takes files dropped on it. */
typedef BOOL(WINAPI* OnAcceptDropFilesProc)(void* data);
/* The dropped files (8-bit names); the docklet owns the handle and releases it (DragFinish). */
typedef void(WINAPI* OnDropFilesProc)(void* data, HDROP drop);
/* Every message of the item's window after the dock's own handling, the docklet's own timers
 * among them (the dock sets none on it). The result is ignored. */
typedef LRESULT(WINAPI* OnProcessMessageProc)(void* data, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- The host services, exported by Zelvane.exe ---------------------------------------- */
/* A window that is not a live item window of the dock is refused: the service does nothing
 * and gives its failure value (named below). */

/* The dock's picture chooser; FALSE, the buffer unchanged, when cancelled or when the choice
 * does not fit the buffer. parent is not used. */
typedef BOOL(WINAPI* DockletBrowseForImageProc)(HWND parent, char* image, char* alternateRelativeRoot);
/* Opens the item's icon settings. */
typedef void(WINAPI* DockletDefaultConfigDialogProc)(HWND window);
/* Plays the item's activation effect once. */
typedef void(WINAPI* DockletDoAttentionAnimationProc)(HWND window);
/* The item's title, cut to the buffer; FALSE for an unknown window or a null buffer.
 * Characters beyond the 8-bit range read as '?'. */
typedef int(WINAPI* DockletGetLabelProc)(HWND window, char* label);
/* The item's rectangle on the screen; FALSE for an unknown window. */
typedef BOOL(WINAPI* DockletGetRectProc)(HWND window, RECT* rect);
/* The docklet's folder with a trailing backslash, relative to the program folder when it lies
 * in it (normally "Docklets\" + its folder + "\"), else in full. Nothing written for an
 * unknown window. */
typedef void(WINAPI* DockletGetRelativeFolderProc)(HWND window, char* folder);
/* The program folder with a trailing backslash; window is not used. A folder whose name has
 * characters beyond the 8-bit range is given in its short form, or empty where there is none. */
typedef void(WINAPI* DockletGetRootFolderProc)(HWND window, char* folder);
/* TRUE when the window belongs to an item of the dock, shown or not. */
typedef BOOL(WINAPI* DockletIsVisibleProc)(HWND window);
/* A picture loaded as the dock loads item pictures (a placeholder when the file does not
 * load); release it with DockletReleaseImage. */
typedef DockletImage*(WINAPI* DockletLoadGDIPlusImageProc)(char* image);
/* TRUE pauses the dock's magnification and sliding, FALSE lets them go on. */
typedef void(WINAPI* DockletLockMouseEffectProc)(HWND window, BOOL lock);
/* 0 the row at the start of its edge, 1 centred, 2 at the end; 1 for an unknown window. */
typedef int(WINAPI* DockletQueryDockAlignProc)(HWND window);
/* 0 bottom, 1 top, 2 left, 3 right; 0 for an unknown window. Note that DockletSetDockEdge
 * numbers the top and the bottom the other way round. */
typedef int(WINAPI* DockletQueryDockEdgeProc)(HWND window);
/* 0 start, 1 centre, 2 end; other values keep the alignment. FALSE for an unknown window. */
typedef BOOL(WINAPI* DockletSetDockAlignProc)(HWND window, int align);
/* 0 top, 1 bottom, 2 left, 3 right; other values change nothing. FALSE for an unknown window. */
typedef BOOL(WINAPI* DockletSetDockEdgeProc)(HWND window, int edge);
/* The item's picture becomes a copy of image; with autoDelete the dock releases the image
 * (through its table, flags 1), otherwise it stays the docklet's. */
typedef void(WINAPI* DockletSetImageProc)(HWND window, DockletImage* image, BOOL autoDelete);
/* The item's picture is loaded from the file (relative paths from the program folder). */
typedef void(WINAPI* DockletSetImageFileProc)(HWND window, char* image);
/* As DockletSetImage, for the picture drawn over the item's picture. */
typedef void(WINAPI* DockletSetImageOverlayProc)(HWND window, DockletImage* overlay, BOOL autoDelete);
/* The item's title and label. */
typedef void(WINAPI* DockletSetLabelProc)(HWND window, char* label);
/* Writes the number as decimal text with the system's 8-bit INI writer; FALSE, and nothing
 * written, when the section, the key or the file is null. */
typedef BOOL(WINAPI* WritePrivateProfileIntProc)(LPCSTR section, LPCSTR key, int value, LPCSTR file);

#ifdef __cplusplus
}
#endif

#endif /* ZELVANE_DOCKLET_CONTRACT_H */
