// The yardstick for start-up: a plain Qt window with a folder tree and a file list of the working
// directory, built from stock Qt parts only, and shown.

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QListView>
#include <QTreeView>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString start = QDir::currentPath();

    QFileSystemModel folders;
    folders.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders.setRootPath(QStringLiteral("/"));
    QFileSystemModel files;
    files.setFilter(QDir::Files);
    files.setRootPath(start);

    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    auto* layout = new QHBoxLayout(&window);
    auto* tree = new QTreeView;
    tree->setModel(&folders);
    tree->setHeaderHidden(true);
    for (int column = 1; column < folders.columnCount(); ++column)
        tree->hideColumn(column);
    tree->setCurrentIndex(folders.index(start));
    tree->scrollTo(folders.index(start));
    auto* list = new QListView;
    list->setModel(&files);
    list->setRootIndex(files.index(start));
    layout->addWidget(tree);
    layout->addWidget(list);
    window.resize(339, 252);
    window.show();
    return application.exec();
}
