#include "platform/TApplication.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));
    return 0;
}
