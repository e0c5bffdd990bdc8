// SPDX-License-Identifier: MIT
// The main window's project commands: new, open, save, save as, new and removed cases, the offer to save
// before the window closes and the save after an unattended run.
#include "ProjectCommands.h"

#include "ApplicationShell.h"
#include "CaseResultFiles.h"
#include "Daten_Typ.h"
#include "GlobalSettings.h"
#include "LegacyClimate.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "ProjectArchive.h"
#include "ProjectTree.h"
#include "ResultServices.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TInfo.h"
#include "TOptionen.h"
#include "TReOpenList.h"
#include "TVariante_LSR.h"
#include "TVelmParameters.h"
#include "TextTranslation.h"
#include "Tstan.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

// The project file name with the extension ".v5p".
QString WithV5PExtension(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".v5p"));
}

void ShowStoredMessage()
{
    if (!MessageInfo().Text().isEmpty())
        MessageInfo().Show();
}

} // namespace

ProjectCommands::ProjectCommands(Services services)
    : m_services(std::move(services))
{
}

QString ProjectCommands::MainWindowTitle(const QString& projectFile)
{
    // The application display name stays unset, so that the platform adds nothing to this or any other
    // window's title.
    const QString caption = CurrentGlobalSettings().mainCaption.isEmpty()
        ? QStringLiteral("VELM")
        : CurrentGlobalSettings().mainCaption;
    return projectFile.isEmpty() ? caption : caption + QStringLiteral("     ") + projectFile;
}

void ProjectCommands::ShowNotice(const QString& text)
{
    ShowMessageBox(&m_services.window, text, m_services.window.windowTitle(), MessageStyle::Ok);
}

void ProjectCommands::LeaveInputPages()
{
    ProgramContext& context = m_services.context;
    if (context.currentInputPage)
        context.currentInputPage->Hide();
    context.currentInputPage = nullptr;
    UnbindInputPages(m_services.shell);
}

bool ProjectCommands::Open(bool dialog)
{
    ProgramContext& context = m_services.context;
    QString& fileToOpen = m_services.fileToOpen;
    MessageInfo().Reset(&m_services.window);
    if (!m_services.parameters.IsBatch) {
        m_services.document.IsProjectModified();
        bool save = false;
        if (AskSaveChanges(&m_services.window, save))
            return false;
        if (save && (!m_services.hasV5PName || SaveUnderItsName() != 0))
            SaveAs();
    }
    if (dialog) {
        const QString chosen = m_services.chooseOpenFileName
            ? m_services.chooseOpenFileName()
            : QFileDialog::getOpenFileName(&m_services.window,
                TranslateText(QStringLiteral("Open Project File")), QString(),
                TranslateText(QStringLiteral("All VELM Project-Files"))
                    + QStringLiteral(" (*.v5p *.V5P *.v4p *.V4P *.veg *.VEG)"));
        if (chosen.isEmpty())
            return false;
        fileToOpen = chosen;
    }
    bool opened = false;
    // Only a file that is there becomes the project file: after a missing one the open project keeps its
    // own name, so that Save does not write it under the missing file's name.
    if (QFileInfo(fileToOpen).isFile()) {
        m_services.hasV5PName = QFileInfo(fileToOpen).suffix().toUpper() == QStringLiteral("V5P");
        context.projectFileName = QFileInfo(fileToOpen).absoluteFilePath();
        LeaveInputPages();
        m_services.tree.Clear();
        try {
            m_services.document.Open();
            opened = true;
        } catch (const EWorkFolderWrite& e) {
            // The file is sound, the system refuses to unpack it here (a full disk, the file-size limit):
            // the cause alone, not the heading of a file that is no project.
            ShowNotice(TranslateText(QStringLiteral("The project could not be opened:"))
                + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            ShowNotice(TranslateText(QStringLiteral("Unknown VELM-Project-File:")) + QStringLiteral("\r\n\"")
                + fileToOpen + QStringLiteral("\"\r\n") + QString::fromUtf8(e.what()));
        } catch (...) {
            ShowNotice(TranslateText(QStringLiteral("Unknown VELM-Project-File:")) + QStringLiteral("\r\n\"")
                + fileToOpen + QStringLiteral("\""));
        }
        if (opened) {
            QDir::setCurrent(QFileInfo(context.projectFileName).absolutePath());
            m_services.window.setWindowTitle(MainWindowTitle(context.projectFileName));
            UnitSystemScope units(m_services.document.Current().GetLongInt(TDane::fSystemUnitID));
            units.Keep();
            m_services.reopen.Add(context.projectFileName);
            m_services.rebuildTree();
        } else {
            // Not a project: the project of Project > New stands in its place, with its defaults, options,
            // unit system and caption.
            New(false);
        }
    } else {
        ShowMessageBox(&m_services.window,
            TranslateText(QStringLiteral("File: ")) + fileToOpen
                + TranslateText(QStringLiteral(" not found.")),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
    }
    ShowStoredMessage();
    if (opened && context.currentCase)
        context.currentCase->Overview().Rebuild();
    // Projects of file version 33 name their climates in the older fields; the converted project counts as
    // changed, so that closing offers to save it.
    if (opened)
        ConvertLegacyClimateSettings(m_services.document.Current());
    return opened;
}

void ProjectCommands::New(bool interactive)
{
    Daten_Typ& document = m_services.document;
    Tstan& state = m_services.state;
    if (interactive) {
        MessageInfo().Reset(&m_services.window);
        document.IsProjectModified();
        bool save = false;
        if (AskSaveChanges(&m_services.window, save))
            return;
        // The new project comes also when the save was not completed.
        if (save && (!m_services.hasV5PName || SaveUnderItsName() != 0))
            SaveAs();
    }
    LeaveInputPages();
    m_services.tree.Clear();
    ClearWorkFolder();
    document.FreeProjectData();
    document.NewProjectData();
    if (TBauteil_LSR* component = m_services.context.currentComponent) {
        component->Surface.LoadDefaults();
        component->SetDefaultRainCoefficients();
    }
    state.Options().KopiujNaP(document.Current().Options());
    state.TakeProjectOptions(document.Current().Options());
    UnitSystemScope units(state.Options().GetLongInt(TOptionen::fUnitsID));
    units.Keep();
    m_services.window.setWindowTitle(MainWindowTitle(QString()));
    m_services.context.projectFileName.clear();
    m_services.hasV5PName = false;
    m_services.rebuildTree();
}

int ProjectCommands::SaveUnderItsName()
{
    QString error;
    const int result = m_services.document.Save(true, &error);
    // A failed archive is kept as the error the save command shows afterwards.
    if (result != 0 && result != 2 && !error.isEmpty())
        MessageInfo().SetMessage(31,
            error + QLatin1Char('\n')
                + TranslateText(QStringLiteral("You need to save your file elsewhere.")),
            false);
    return result;
}

void ProjectCommands::Save()
{
    MessageInfo().Reset(&m_services.window);
    if (m_services.hasV5PName && SaveUnderItsName() == 0) {
        m_services.reopen.Add(m_services.context.projectFileName);
    } else {
        // Why the file under its name was not written (a read-only file) is said before another name is
        // asked for.
        ShowStoredMessage();
        MessageInfo().Reset(&m_services.window);
        SaveAs();
    }
    ShowStoredMessage();
}

bool ProjectCommands::SaveAs()
{
    ProgramContext& context = m_services.context;
    bool& hasV5PName = m_services.hasV5PName;
    const bool remembered = hasV5PName;
    // A name the user gave up on (an overwrite declined, then Cancel) must not stay the project's file:
    // the next Save would write over the file the user chose to keep.
    const QString rememberedName = context.projectFileName;
    hasV5PName = false;
    bool confirmed = true;
    while (confirmed && !hasV5PName) {
        // The saved projects' extension (the earlier program proposed another one than its filter named).
        QString proposed = context.projectFileName;
        if (!proposed.isEmpty() && QFileInfo(proposed).suffix().toUpper() != QStringLiteral("V5P"))
            proposed = WithV5PExtension(proposed);
        QString chosen = m_services.chooseSaveFileName
            ? m_services.chooseSaveFileName(proposed)
            : QFileDialog::getSaveFileName(&m_services.window,
                TranslateText(QStringLiteral("Save Project File ...")), proposed,
                TranslateText(QStringLiteral("VELM Project-File")) + QStringLiteral(" (*.v5p *.V5P)"));
        confirmed = !chosen.isEmpty();
        if (!confirmed)
            break;
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".v5p");
        MessageInfo().Reset(&m_services.window);
        context.projectFileName = QFileInfo(chosen).absoluteFilePath();
        TDane& project = m_services.document.Current();
        project.SetSmallInt(TDane::fVersionID, 0);
        project.SetSmallInt(TDane::fFileVersionID, TDane::CurrentFileVersion);
        project.SetString(TDane::fProgVersion, QStringLiteral(VELM_RELEASE_TEXT));
        if (SaveUnderItsName() == 0) {
            m_services.reopen.Add(context.projectFileName);
            hasV5PName = true;
            m_services.window.setWindowTitle(MainWindowTitle(context.projectFileName));
        }
        ShowStoredMessage();
    }
    if (!confirmed) {
        hasV5PName = remembered;
        context.projectFileName = rememberedName;
    }
    return confirmed;
}

bool ProjectCommands::SaveAfterRun()
{
    ProgramContext& context = m_services.context;
    context.projectFileName = WithV5PExtension(
        context.projectFileName.isEmpty() ? m_services.fileToOpen : context.projectFileName);
    QString error;
    const int result = m_services.document.Save(false, &error);
    if (result != 0) {
        ShowMessageBox(&m_services.window,
            TranslateText(QStringLiteral("The project could not be saved:")) + QLatin1Char('\n')
                + context.projectFileName + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
            TranslateText(QStringLiteral("Error")), MessageStyle::Ok | MessageStyle::IconError);
        return false;
    }
    m_services.hasV5PName = true;
    if (m_services.parameters.IsBatch)
        m_services.writeOutput(context.projectFileName);
    return true;
}

bool ProjectCommands::OfferSaveBeforeClose()
{
    MessageInfo().Reset(&m_services.window);
    m_services.document.IsProjectModified();
    for (;;) {
        bool save = false;
        if (AskSaveChanges(&m_services.window, save))
            return false;
        if (!save)
            return true;
        if (m_services.hasV5PName) {
            const int result = SaveUnderItsName();
            if (result == 0)
                return true;
            if (result != 2) {
                // Not saved: the reason is shown and the question comes again.
                ShowStoredMessage();
                continue;
            }
            // The user would not overwrite the file: another name is asked for.
        }
        // A new project, or another name: a completed Save As lets the window close; a cancelled one
        // brings the question back, whose Cancel keeps the window and the changes.
        if (SaveAs())
            return true;
    }
}

void ProjectCommands::NewCase()
{
    TDane& project = m_services.document.Current();
    ProjectTree& tree = m_services.tree;
    auto owned = std::make_unique<TVariante_LSR>();
    TVariante_LSR& variant = *owned;
    for (int i = 0; i < variant.Components().Count(); ++i) {
        variant.Components().At(i)->SetDefaultRainCoefficients();
        variant.Components().At(i)->Surface.LoadDefaults();
    }
    project.AddCase(variant);
    if (IsIPUnits())
        ConvertCaseUnits(variant);
    project.Cases().Add(std::move(owned));
    const int position = project.Cases().Count() - 1;
    const std::vector<TreeNodeHandle> top = tree.Children({});
    variant.AddToTree(position, top.empty() ? TreeNodeHandle() : top.front());
    tree.MakeCaseCurrent(position);
    RefreshCaseNodes();
    if (QTreeWidgetItem* item = tree.Item(variant.Node)) {
        item->setExpanded(true);
        tree.Widget().setCurrentItem(item);
    }
    UpdateRemoveCaseControls();
}

void ProjectCommands::RemoveCurrentCase()
{
    ProjectTree& tree = m_services.tree;
    TLista_TVariante_LSR& cases = m_services.document.Current().Cases();
    const int count = cases.Count();
    const int removed = m_services.context.currentCaseIndex;
    if (count < 2 || removed < 0 || removed >= count)
        return;
    if (ShowMessageBox(&m_services.window, TranslateText(QStringLiteral("Do you want to delete this case ?")),
            TranslateText(QStringLiteral("Confirm")), MessageStyle::YesNo | MessageStyle::IconQuestion)
        != MessageAnswer::Yes)
        return;
    RemoveCaseResultFiles(removed, count);
    TVariante_LSR* variant = cases.At(removed);
    LeaveInputPages();
    {
        const QSignalBlocker blocker(&tree.Widget());
        tree.DeleteNode(variant->Node);
    }
    cases.Delete(removed);
    // The case before the removed one, or the new first one.
    TVariante_LSR* current = tree.MakeCaseCurrent(removed > 0 ? removed - 1 : 0);
    // The result files now lie at the cases' new positions.
    m_services.document.AssignResultFileNames();
    RefreshCaseNodes();
    if (QTreeWidgetItem* item = tree.Item(current->Node)) {
        item->setExpanded(true);
        tree.Widget().setCurrentItem(item);
    }
    UpdateRemoveCaseControls();
}

void ProjectCommands::UpdateRemoveCaseControls()
{
    const bool several = m_services.tree.CaseCount() > 1;
    m_services.removeCase.setProperty("tag", several ? 0 : -1);
    m_services.removeCase.setEnabled(several);
}
