/*
 * Supplies the Spanish wording for the texts the program shows, prints or reports, by overriding
 * TextCatalog virtual functions with fixed strings. Parameterised entries fill %1, %2 and %3
 * placeholders with QString::arg, so callers pass raw values such as names, error details or
 * counts and get back a finished sentence. The object holds no state beyond the code it hands to
 * its base, so its methods can be called in any order and as often as needed. Several labels
 * repeat the same Spanish words in separate methods, which lets each screen change its wording
 * without affecting the others.
 */
#pragma once

#include "l10n/text_catalog.h"

namespace brevalo {
// Marked final, and every method carries override, so a misspelt name or a changed signature in
// TextCatalog fails to compile instead of quietly adding a new, unused function.
class SpanishTexts final : public TextCatalog {
public:
    // Passes "es" to the base, spelt the same way as the entry in Language::codes.
    SpanishTexts() : TextCatalog(QStringLiteral("es")) {}

    // Shop link
    QString urlBoutiqueNonConfiguree() const override { return QStringLiteral("URL de la tienda no configurada"); }
    // The three shop-link messages are kept apart so that a missing URL, a malformed URL and a
    // missing key each get their own message.
    QString urlBoutiqueInvalide() const override { return QStringLiteral("URL de la tienda no válida"); }
    QString cleNonConfiguree() const override { return QStringLiteral("Clave de seguridad no configurada"); }
    QString boutiqueDelaiDepasse() const override { return QStringLiteral("La tienda no responde (tiempo de espera agotado)"); }
    // detail is inserted verbatim after the colon: a detail of "Connection refused" gives "Tienda
    // inaccesible: Connection refused".
    QString apiInjoignable(const QString& detail) const override { return QStringLiteral("Tienda inaccesible: %1").arg(detail); }
    QString erreurCertificat() const override { return QStringLiteral("Error de certificado HTTPS"); }
    QString cleInvalide() const override { return QStringLiteral("Clave de seguridad no válida"); }
    // The question in parentheses points the user at the configured URL; reponseInattendue below
    // is the same complaint without that hint.
    QString reponseNonJson() const override { return QStringLiteral("Respuesta inesperada de la tienda (¿URL de la tienda incorrecta?)"); }
    // The int overload of arg writes the code in decimal: apiErreurHttp(404) returns "Error HTTP
    // 404 de la tienda".
    QString apiErreurHttp(int code) const override { return QStringLiteral("Error HTTP %1 de la tienda").arg(code); }
    QString reponseInattendue() const override { return QStringLiteral("Respuesta inesperada de la tienda"); }
    // Each failed shop action has its own sentence, so the message names what was being attempted.
    QString marquageImpossible() const override { return QStringLiteral("No se puede marcar el pedido como impreso"); }
    QString changementEtatRefuse() const override { return QStringLiteral("Cambio de estado rechazado"); }
    QString envoiEmailEchoue() const override { return QStringLiteral("No se ha podido enviar el correo"); }
    QString ouvertureRefusee() const override { return QStringLiteral("No se puede modificar la apertura de los pedidos"); }
    QString erreurInconnue() const override { return QStringLiteral("Error desconocido"); }

    // Printer configuration
    QString connexionBluetooth() const override { return QStringLiteral("Bluetooth"); }
    QString connexionReseau() const override { return QStringLiteral("Red"); }
    // Same words as choixWindowsTitre, but in a separate method, so editing one leaves the other
    // unchanged.
    QString connexionWindows() const override { return QStringLiteral("Instalada en este PC"); }
    QString langageStar() const override { return QStringLiteral("STAR (TSP100…)"); }
    // Identical to typeEscPosTitre; renaming the printer type everywhere means editing both.
    QString langageEscPos() const override { return QStringLiteral("Epson y compatibles (ESC/POS)"); }
    // A lower-case phrase, unlike the capitalised testPiloteWindows.
    QString piloteWindows() const override { return QStringLiteral("controlador de Windows"); }
    QString enregistrementImprimanteImpossible(const QString& emplacement) const override
    {
        // emplacement goes inside the parentheses unchanged.
        return QStringLiteral("No se pudo guardar la impresora en las preferencias (%1)").arg(emplacement);
    }

    // Ticket
    QString ticketRetrait() const override { return QStringLiteral("RECOGIDA"); }
    QString ticketCommande() const override { return QStringLiteral("Pedido"); }
    QString ticketDate() const override { return QStringLiteral("Fecha"); }
    QString ticketClient() const override { return QStringLiteral("Cliente"); }
    QString ticketTelephone() const override { return QStringLiteral("Teléfono"); }
    QString ticketLivraison() const override { return QStringLiteral("ENTREGA"); }
    QString ticketAucunProduit() const override { return QStringLiteral("(ningún producto)"); }
    QString ticketTotal() const override { return QStringLiteral("TOTAL"); }
    QString ticketReglement() const override { return QStringLiteral("Pago"); }
    QString ticketPaye() const override { return QStringLiteral("PAGADO"); }
    QString ticketDejaPaye() const override { return QStringLiteral("Ya pagado"); }
    // Printed counterpart of resteAPayer, written in capitals. The two are separate methods, so
    // the ticket and the screen can use different wording.
    QString ticketResteAPayer() const override { return QStringLiteral("PENDIENTE DE PAGO"); }
    // Same sentence as the last line of ticketExemple. The sample does not call this method, so
    // the two have to be kept in step by hand.
    QString ticketMerci() const override { return QStringLiteral("¡Gracias por su pedido!"); }
    QString ticketIdCommande() const override { return QStringLiteral("ID del pedido"); }
    QString imageTicketImpossible() const override { return QStringLiteral("No se puede generar la imagen del tique"); }

    // Printer status
    QString capotOuvert() const override { return QStringLiteral("tapa abierta"); }
    QString plusDePapier() const override { return QStringLiteral("sin papel"); }
    QString horsLigne() const override { return QStringLiteral("desconectada"); }
    // Ends with a colon and a space so a status can be appended directly: "Problema: " followed by
    // "sin papel" reads "Problema: sin papel".
    QString problemePrefixe() const override { return QStringLiteral("Problema: "); }
    QString pretePapierBientotEpuise() const override { return QStringLiteral("Lista (queda poco papel)"); }
    QString prete() const override { return QStringLiteral("Lista"); }

    // Printer link: transports, Windows printers, test page
    QString tcpInjoignable(const QString& host, int port, const QString& detail) const override
    {
        // The port goes through QString::number, so all three values use the multi-argument arg,
        // which fills %1, %2 and %3 in a single pass; a detail that itself contains "%1" is not
        // substituted again. With host "caja" and port 9100 the text starts "Impresora de red
        // caja:9100 inaccesible".
        return QStringLiteral("Impresora de red %1:%2 inaccesible (%3). Compruebe la dirección IP y que la impresora esté encendida en la misma red.")
            .arg(host, QString::number(port), detail);
    }
    QString tcpDelaiDepasse(const QString& host, int port) const override
    {
        // With host "caja" and port 9100 this gives "Impresora de red caja:9100: tiempo de
        // conexión agotado."; the colon after the port is part of the text.
        return QStringLiteral("Impresora de red %1:%2: tiempo de conexión agotado.").arg(host, QString::number(port));
    }
    QString bluetoothAndroidUniquement() const override { return QStringLiteral("Bluetooth disponible solo en Android"); }
    QString appareilSansNom() const override { return QStringLiteral("Dispositivo sin nombre"); }
    QString winIntrouvable(const QString& name) const override
    {
        // The printer name sits between «» quotes, the quoting style every quoted name and label
        // in this catalogue uses.
        return QStringLiteral("Impresora de Windows «%1» no encontrada o inaccesible.").arg(name);
    }
    QString winRefuseRaw(const QString& name) const override
    {
        // The quoted mode name repeats the wording inside the parentheses of modeCompatibilite; if
        // that label changes, this hint should change with it so the user can still find the
        // option.
        return QStringLiteral("El controlador de «%1» rechaza el envío directo (RAW). Active el modo compatibilidad «mediante el controlador de Windows».").arg(name);
    }
    QString winEnvoiSpouleurEchoue(const QString& name) const override
    {
        return QStringLiteral("No se ha podido enviar a la cola de impresión de Windows («%1»).").arg(name);
    }
    QString winPiloteRefuse(const QString& name) const override
    {
        return QStringLiteral("El controlador de «%1» ha rechazado la impresión.").arg(name);
    }
    QString winListeImpossible() const override { return QStringLiteral("No se pueden listar las impresoras de Windows"); }
    QString winParDefaut() const override { return QStringLiteral("Predeterminada"); }
    QString testLangage() const override { return QStringLiteral("Lenguaje"); }
    QString testPiloteWindows() const override { return QStringLiteral("Controlador de Windows"); }
    QString testTexteNormal() const override { return QStringLiteral("Texto normal"); }
    QString testTexteGras() const override { return QStringLiteral("Texto en negrita"); }
    QString testDoubleTaille() const override { return QStringLiteral("Tamaño doble"); }
    // Puts several accented vowels, ç and the euro sign on one line, so the printed test page
    // shows at a glance whether non-ASCII characters come out correctly.
    QString testAccents() const override { return QStringLiteral("Acentos: é è ê à ç ù ô ï €"); }
    QString testCentre() const override { return QStringLiteral("Centrado"); }
    QString testAligneDroite() const override { return QStringLiteral("Alineado a la derecha"); }
    // Refers to a line printed just above it on the test page; conseilLargeur gives the same
    // instruction in other words.
    QString testTraitBordABord() const override { return QStringLiteral("La línea de arriba debe ir de un borde del papel al otro."); }
    QString testImpressionOk() const override { return QStringLiteral("¡Impresión correcta!"); }

    // Printer wizard
    QString retourEtape() const override { return QStringLiteral("Atrás"); }
    // The total number of steps is written into the text rather than passed in, and it matches the
    // four step titles that follow (etapeConnexion, etapeChoix, etapeTypePapier, etapeTest).
    // etapeSur(2) yields "Paso 2 de 4".
    QString etapeSur(int n) const override { return QStringLiteral("Paso %1 de 4").arg(n); }
    QString etapeConnexion() const override { return QStringLiteral("Tipo de conexión"); }
    QString etapeChoix() const override { return QStringLiteral("Elegir la impresora"); }
    QString etapeTypePapier() const override { return QStringLiteral("Tipo y papel"); }
    QString etapeTest() const override { return QStringLiteral("Prueba"); }
    QString imprimanteActuelle(const QString& name) const override { return QStringLiteral("Impresora actual: %1").arg(name); }
    QString commentBranchee() const override { return QStringLiteral("¿Cómo está conectada la impresora?"); }
    QString choixWindowsTitre() const override { return QStringLiteral("Instalada en este PC"); }
    QString choixWindowsTexte() const override { return QStringLiteral("USB, red o compartida: ya aparece en «Impresoras y escáneres» de Windows (ej. Epson TM-T20)."); }
    QString choixReseauTitre() const override { return QStringLiteral("Red (Wi-Fi o cable)"); }
    QString choixReseauTexte() const override { return QStringLiteral("La impresora tiene su propia dirección IP en la misma red."); }
    QString choixBluetoothTitre() const override { return QStringLiteral("Bluetooth"); }
    QString choixBluetoothTexte() const override { return QStringLiteral("Impresora emparejada con este teléfono (ej. STAR TSP143IIIBI)."); }
    QString imprimantesInstallees() const override { return QStringLiteral("Impresoras instaladas en este PC"); }
    QString imprimantesReseau() const override { return QStringLiteral("Impresoras encontradas en la red"); }
    QString imprimantesAppairees() const override { return QStringLiteral("Impresoras emparejadas"); }
    // pin1 and pin2 fill %1 and %2 in one pass, in that order; the catalogue itself holds no PIN
    // values.
    QString indiceAppairage(const QString& pin1, const QString& pin2) const override { return QStringLiteral("La impresora debe estar emparejada primero en los ajustes Bluetooth del teléfono (PIN habitual: %1 o %2).").arg(pin1, pin2); }
    // Port 9100 and the FEED button are fixed text, not parameters, so changing either one means
    // editing this sentence.
    QString indiceReseau() const override { return QStringLiteral("Se buscan impresoras que admitan la impresión directa (puerto 9100). Si la suya no aparece, introduzca su dirección IP abajo: está impresa en su página de autoprueba (mantenga pulsado el botón FEED al encenderla)."); }
    QString rechercheReseau() const override { return QStringLiteral("Buscando en la red…"); }
    QString rechercheEnCours() const override { return QStringLiteral("Buscando…"); }
    QString aucuneImprimanteInstallee() const override { return QStringLiteral("Ninguna impresora instalada en Windows."); }
    QString aucuneImprimanteTrouvee() const override { return QStringLiteral("No se ha encontrado ninguna impresora automáticamente."); }
    QString aucunAppareilAppaire() const override { return QStringLiteral("Ningún dispositivo emparejado."); }
    QString relancerRecherche() const override { return QStringLiteral("Buscar de nuevo"); }
    QString ouvrirReglagesBluetooth() const override { return QStringLiteral("Abrir los ajustes Bluetooth"); }
    QString saisirAdresse() const override { return QStringLiteral("Introducir la dirección manualmente"); }
    QString adresseIp() const override { return QStringLiteral("Dirección IP"); }
    QString port() const override { return QStringLiteral("Puerto"); }
    QString utiliserAdresse() const override { return QStringLiteral("Usar esta dirección"); }
    QString saisissezAdresse() const override { return QStringLiteral("Introduzca la dirección IP de la impresora (ej. 192.168.1.50)."); }
    QString typeImprimante() const override { return QStringLiteral("Tipo de impresora"); }
    QString typePropose() const override { return QStringLiteral("Propuesto según el nombre; la prueba le dirá si es el correcto."); }
    QString typeEscPosTitre() const override { return QStringLiteral("Epson y compatibles (ESC/POS)"); }
    QString typeEscPosTexte() const override { return QStringLiteral("Epson TM, Bixolon, Citizen, Xprinter, Munbyn… — la mayoría de las impresoras de tiques"); }
    QString typeStarTitre() const override { return QStringLiteral("STAR (TSP100 / TSP143)"); }
    QString typeStarTexte() const override { return QStringLiteral("Impresoras STAR «gráficas»"); }
    QString largeurPapier() const override { return QStringLiteral("Ancho del papel"); }
    // Only the number varies: papierMm(58) returns "58 mm". essayerPapier below uses the same unit
    // inside a sentence.
    QString papierMm(int mm) const override { return QStringLiteral("%1 mm").arg(mm); }
    QString modeCompatibilite() const override { return QStringLiteral("Modo compatibilidad (mediante el controlador de Windows)"); }
    QString modeCompatibiliteTexte() const override { return QStringLiteral("Úselo si la impresión directa no funciona. El corte y la longitud del papel dependerán entonces de los ajustes del controlador."); }
    QString imprimerPageTest() const override { return QStringLiteral("Imprimir una página de prueba"); }
    QString impressionPageTest() const override { return QStringLiteral("Imprimiendo la página de prueba…"); }
    QString pageTestNonEnvoyee() const override { return QStringLiteral("No se ha podido enviar la página de prueba"); }
    // The three verifier texts each address one connection type (Windows, network, Bluetooth),
    // matching the three choices on the connection step.
    QString verifierWindows() const override { return QStringLiteral("Compruebe que la impresora esté encendida y lista en Windows."); }
    QString verifierReseau() const override { return QStringLiteral("Compruebe la dirección IP, que la impresora esté encendida y que el dispositivo esté en la misma red."); }
    QString verifierBluetooth() const override { return QStringLiteral("Compruebe que la impresora esté encendida, emparejada, al alcance y que ningún otro dispositivo esté conectado a ella."); }
    QString essayerModeCompatibilite() const override { return QStringLiteral("Probar el modo compatibilidad"); }
    QString modifierReglages() const override { return QStringLiteral("Modificar los ajustes"); }
    QString choisirAutreImprimante() const override { return QStringLiteral("Elegir otra impresora"); }
    QString transmiseSpouleur() const override { return QStringLiteral("Entregada a la cola de impresión de Windows."); }
    QString etatNonRenvoye() const override { return QStringLiteral("La impresora no ha devuelto su estado."); }
    // status follows a colon: imprimanteEtat("sin papel") gives "Impresora: sin papel".
    QString imprimanteEtat(const QString& status) const override { return QStringLiteral("Impresora: %1").arg(status); }
    // One question followed by one positive and three negative answers, and each negative answer
    // names a different symptom.
    QString ticketSortiCorrectement() const override { return QStringLiteral("¿Ha salido bien el tique?"); }
    QString ouiEnregistrer() const override { return QStringLiteral("Sí, guardar esta impresora"); }
    QString nonRienSorti() const override { return QStringLiteral("No, no ha salido nada"); }
    QString nonCaracteresBizarres() const override { return QStringLiteral("No, caracteres raros o tique incompleto"); }
    QString nonTropLarge() const override { return QStringLiteral("No, demasiado ancho o demasiado estrecho"); }
    QString conseilPiloteOuType() const override { return QStringLiteral("Puede que el controlador haya ignorado los comandos directos, o que el tipo de impresora no coincida."); }
    QString conseilType() const override { return QStringLiteral("Probablemente el tipo de impresora no coincida. Compruebe también el papel y la tapa."); }
    QString conseilLangage() const override { return QStringLiteral("La impresora no entiende este lenguaje: pruebe el otro tipo."); }
    QString conseilLargeur() const override { return QStringLiteral("La línea de la página de prueba debe ir de un borde del papel al otro."); }
    // label lands between «» quotes: essayerLangage("STAR (TSP100…)") gives "Probar «STAR
    // (TSP100…)»".
    QString essayerLangage(const QString& label) const override { return QStringLiteral("Probar «%1»").arg(label); }
    QString essayerCompatibilitePilote() const override { return QStringLiteral("Probar el modo compatibilidad (controlador de Windows)"); }
    // essayerPapier(80) gives "Probar el papel de 80 mm".
    QString essayerPapier(int mm) const override { return QStringLiteral("Probar el papel de %1 mm").arg(mm); }

    // Dashboard
    QString totalSuffixe(qint64 count) const override
    {
        // Both Spanish forms carry a leading space. Which one is returned for a given count is
        // decided by pluralForm in TextCatalog, not here.
        return pluralForm(count, QStringLiteral(" pedido"), QStringLiteral(" pedidos"));
    }

    // Contact links
    QString aucuneAppliPour(const QString& what) const override { return QStringLiteral("Ninguna aplicación disponible para %1 en este dispositivo.").arg(what); }
    // Lower-case noun phrases that include their article, shaped to fit aucuneAppliPour's %1
    // rather than to stand alone.
    QString actionAppel() const override { return QStringLiteral("la llamada"); }
    QString actionEnvoiSms() const override { return QStringLiteral("el envío de SMS"); }

    // App shell, order card and screensaver
    QString nomApplication() const override { return QStringLiteral("Brevalo"); }
    QString signatureVeille() const override { return QStringLiteral("Brevalo by Talvenor"); }
    QString sloganAccueil() const override { return QStringLiteral("Impresión automática de pedidos"); }
    QString imprimer() const override { return QStringLiteral("Imprimir"); }
    QString reimprimer() const override { return QStringLiteral("Reimprimir"); }
    // Masculine "Listo" because it refers to the order (pedido), whereas prete uses the feminine
    // "Lista" for the printer (impresora); the two cannot share one method.
    QString boutonPrete() const override { return QStringLiteral("Listo"); }
    // time is inserted after "Enviado" as given, so the caller decides its format.
    QString envoyeHeure(const QString& time) const override { return QStringLiteral("Enviado %1").arg(time); }
    QString envoyerEmailPrete() const override { return QStringLiteral("Enviar al cliente el correo «pedido listo»"); }
    // sentOn follows "el", so it reads naturally as a formatted date or date-time.
    QString emailPreteEnvoyeLe(const QString& sentOn) const override { return QStringLiteral("Correo «pedido listo» enviado el %1").arg(sentOn); }
    QString appelerClient() const override { return QStringLiteral("Llamar al cliente"); }
    QString libelleSms() const override { return QStringLiteral("SMS"); }
    QString smsCommandePrete() const override { return QStringLiteral("SMS «pedido listo»"); }
    QString commandeNonLiee() const override { return QStringLiteral("Pedido no vinculado"); }
    // Same word as ticketPaye; this one is used for the on-screen badge.
    QString badgePaye() const override { return QStringLiteral("PAGADO"); }
    QString resteAPayer() const override { return QStringLiteral("Pendiente de pago"); }
    // A lower-case fragment: dejaPaye("5,00 €") gives "ya pagado 5,00 €", which reads as the tail
    // of a longer line.
    QString dejaPaye(const QString& amount) const override { return QStringLiteral("ya pagado %1").arg(amount); }
    QString colonneProduit() const override { return QStringLiteral("PRODUCTO"); }
    // Column headings in capitals; the abbreviations CANT. and PRECIO UNIT. keep the columns
    // narrow.
    QString colonneQuantite() const override { return QStringLiteral("CANT."); }
    QString colonnePrixUnitaire() const override { return QStringLiteral("PRECIO UNIT."); }
    QString totalMontant(const QString& total) const override { return QStringLiteral("Total: %1").arg(total); }
    QString etatLibelle() const override { return QStringLiteral("Estado:"); }
    QString pretAImprimer() const override { return QStringLiteral("Listo para imprimir…"); }

    // Order desk
    QString changementJour(const QString& date) const override { return QStringLiteral("Cambio de día: pedidos del %1.").arg(date); }
    // Both day-change notices take a formatted date. This variant is the one where the view stays
    // on the given date, and it points the user to the calendar to get back to today.
    QString changementJourAutreDate(const QString& date) const override { return QStringLiteral("Cambio de día: sigue consultando el %1. Use el calendario para volver a hoy.").arg(date); }
    // ref and error are filled in one pass, so an error message containing "%2" is left as it is.
    // The retry it mentions exists only as text here.
    QString impressionCommandeEchouee(const QString& ref, const QString& error) const override { return QStringLiteral("No se ha podido imprimir el pedido n.º %1: %2. Se reintentará en la próxima actualización.").arg(ref, error); }
    QString ticketEnvoyeVerifiez(const QString& ref, const QString& description) const override { return QStringLiteral("Tique n.º %1 enviado, pero la impresora: %2. Compruébelo y reimprima si es necesario.").arg(ref, description); }
    QString aucuneImprimante() const override { return QStringLiteral("Ninguna impresora configurada"); }
    // file and error are filled in one pass; the sentence warns that tickets may print twice after
    // a restart.
    QString registreImpressionsInutilisable(const QString& file, const QString& error) const override { return QStringLiteral("No se puede usar el registro de impresiones %1: %2. Los pedidos se siguen imprimiendo, pero tras un reinicio algunos tiques podrían salir dos veces.").arg(file, error); }
    // aside is the name the damaged register was set aside under, and it goes in as %2 after file.
    QString registreImpressionsEndommage(const QString& file, const QString& aside) const override { return QStringLiteral("Registro de impresiones %1 dañado: se ha apartado como %2 y se ha empezado uno nuevo. Algunos tiques ya impresos podrían salir de nuevo.").arg(file, aside); }
    QString boutiqueNonConfiguree() const override { return QStringLiteral("Tienda no configurada"); }

    // Dashboard screen, its panels and side menu
    QString commandesDuJour(const QString& date) const override { return QStringLiteral("Pedidos de hoy — %1").arg(date); }
    QString commandesDu(const QString& date) const override { return QStringLiteral("Pedidos del %1").arg(date); }
    QString erreurBoutique(const QString& error) const override { return QStringLiteral("Tienda: %1").arg(error); }
    // Quotes the sentence customers see while orders are closed; fermerAujourdhuiTexte quotes the
    // same sentence, so the two should stay identical.
    QString bandeauFermeAujourdhui() const override { return QStringLiteral("Pedidos cerrados por hoy — los clientes ven «Cerrado por hoy, vuelva mañana». Reapertura automática mañana."); }
    QString bandeauAucuneImprimante() const override { return QStringLiteral("Ninguna impresora configurada: los pedidos no se imprimen."); }
    QString renseignezBoutique() const override { return QStringLiteral("Introduzca la URL de la tienda y la clave de seguridad del módulo Brevalo."); }
    QString etatMisAJour(const QString& state) const override { return QStringLiteral("Estado actualizado: %1").arg(state); }
    QString changementEtatImpossible(const QString& error) const override { return QStringLiteral("No se puede cambiar el estado: %1").arg(error); }
    QString emailDejaEnvoyeTitre() const override { return QStringLiteral("Correo ya enviado"); }
    // reference comes first, then sentOn; swapping the arguments would swap the order number and
    // the date in the question.
    QString emailDejaEnvoyeTexte(const QString& reference, const QString& sentOn) const override { return QStringLiteral("El correo «pedido listo» del pedido n.º %1 ya se envió el %2. ¿Volver a enviarlo?").arg(reference, sentOn); }
    QString annuler() const override { return QStringLiteral("Cancelar"); }
    QString renvoyer() const override { return QStringLiteral("Reenviar"); }
    // email comes first, and lang is shown in parentheses after the address.
    QString envoyeA(const QString& email, const QString& lang) const override { return QStringLiteral("Correo «pedido listo» enviado a %1 (%2)").arg(email, lang); }
    QString envoiImpossible(const QString& error) const override { return QStringLiteral("No se puede enviar: %1").arg(error); }
    QString smsImpossible(const QString& error) const override { return QStringLiteral("No se puede enviar el SMS: %1").arg(error); }
    QString appelImpossible(const QString& error) const override { return QStringLiteral("No se puede llamar: %1").arg(error); }
    QString ticketImprime(const QString& reference) const override { return QStringLiteral("Tique n.º %1 impreso").arg(reference); }
    QString ticketEnvoyeMaisErreur(const QString& reference, const QString& status) const override { return QStringLiteral("Tique n.º %1 enviado, pero: %2").arg(reference, status); }
    QString impressionImpossible(const QString& error) const override { return QStringLiteral("No se puede imprimir: %1").arg(error); }
    QString fermerAujourdhuiTitre() const override { return QStringLiteral("¿Cerrar los pedidos por hoy?"); }
    QString fermerAujourdhuiTexte() const override { return QStringLiteral("Los clientes verán «Cerrado por hoy, vuelva mañana» en su idioma y no podrán pedir. Los pedidos se reabrirán automáticamente mañana."); }
    QString fermerPourAujourdhui() const override { return QStringLiteral("Cerrar por hoy"); }
    QString commandesRouvertes() const override { return QStringLiteral("Pedidos reabiertos"); }
    QString commandesFermeesAujourdhui() const override { return QStringLiteral("Pedidos cerrados por hoy"); }
    QString ouvertureModifImpossible(const QString& error) const override { return QStringLiteral("No se puede modificar la apertura: %1").arg(error); }
    QString choisirDate() const override { return QStringLiteral("Elegir la fecha"); }
    QString actualiser() const override { return QStringLiteral("Actualizar"); }
    QString menu() const override { return QStringLiteral("Menú"); }
    QString ok() const override { return QStringLiteral("Aceptar"); }
    QString rouvrir() const override { return QStringLiteral("Reabrir"); }
    QString reessayer() const override { return QStringLiteral("Reintentar"); }
    QString configurer() const override { return QStringLiteral("Configurar"); }
    QString configuration() const override { return QStringLiteral("Configuración"); }
    QString aucuneCommandeJournee() const override { return QStringLiteral("Ningún pedido para este día."); }
    QString aImprimer() const override { return QStringLiteral("Por imprimir"); }
    QString imprimees() const override { return QStringLiteral("Impresos"); }
    QString aucuneImprimanteCourt() const override { return QStringLiteral("Ninguna impresora"); }
    QString impressionAutoDesactivee() const override { return QStringLiteral("Impresión automática desactivada"); }
    QString commandesOuvertes() const override { return QStringLiteral("Pedidos abiertos"); }
    QString fermeAujourdhui() const override { return QStringLiteral("Cerrado hoy"); }
    QString bloquerCommandesAujourdhui() const override { return QStringLiteral("Bloquear o desbloquear los pedidos de hoy (reapertura automática mañana)"); }
    // Ends with a colon and a space so an amount can follow directly, unlike totalMontant, which
    // takes the amount as a parameter.
    QString totalPrefixe() const override { return QStringLiteral("Total: "); }
    QString testImpression() const override { return QStringLiteral("Prueba de impresión"); }
    QString aPropos() const override { return QStringLiteral("Acerca de"); }
    // The menu line and versionApplication each carry the version number as literal text, so a new
    // version needs both strings edited.
    QString versionMenu() const override { return QStringLiteral("Versión 1.2.7 — Talvenor"); }
    QString droitsMenu() const override { return QStringLiteral("© 2026 Talvenor — todos los derechos reservados"); }

    // Settings screen
    QString sectionBoutique() const override { return QStringLiteral("Tienda"); }
    QString urlBoutique() const override { return QStringLiteral("URL de la tienda"); }
    QString aideUrl() const override { return QStringLiteral("Ej. https://www.mitienda.es/ o https://www.mitienda.es/subcarpeta/ (se muestra en la configuración del módulo)"); }
    QString cleSecurite() const override { return QStringLiteral("Clave de seguridad"); }
    QString aideCle() const override { return QStringLiteral("Opcional si la URL ya contiene key=…"); }
    QString actualisationSecondes() const override { return QStringLiteral("Actualización de pedidos (segundos)"); }
    // The limits 10 and 3600 and the suggested 30 are plain text, so changing the accepted range
    // also means editing this string by hand.
    QString aideActualisation() const override { return QStringLiteral("Entre 10 y 3600 — se recomienda 30"); }
    QString testerBoutique() const override { return QStringLiteral("Probar la tienda"); }
    QString impressionAuto() const override { return QStringLiteral("Impresión automática"); }
    QString impressionAutoDetail() const override { return QStringLiteral("Imprime automáticamente cada pedido nuevo"); }
    QString sonNouvelleCommande() const override { return QStringLiteral("Sonido de pedido nuevo"); }
    QString sonNouvelleCommandeDetail() const override { return QStringLiteral("Timbre al llegar un pedido (volumen de Windows)"); }
    QString testerSon() const override { return QStringLiteral("Probar el sonido"); }
    QString ecranVeille() const override { return QStringLiteral("Protector de pantalla"); }
    QString ecranVeilleDetail() const override { return QStringLiteral("Tras un rato sin actividad, el logotipo se pasea por la pantalla; un pedido nuevo o un toque lo hace desaparecer"); }
    QString veilleApres() const override { return QStringLiteral("Protector tras (minutos)"); }
    // As with aideActualisation, the range 1 to 120 and the default of 5 are only text.
    QString aideVeille() const override { return QStringLiteral("Entre 1 y 120 — 5 por defecto"); }
    QString demarrerAvecOrdinateur() const override { return QStringLiteral("Iniciar con este equipo"); }
    QString demarrerAvecOrdinateurDetail() const override { return QStringLiteral("Brevalo se abre solo al iniciar la sesión, por ejemplo tras un corte de luz"); }
    QString demarrageAutoImpossible(const QString& error) const override { return QStringLiteral("No se puede configurar el inicio automático: %1").arg(error); }
    QString langue() const override { return QStringLiteral("Idioma"); }
    QString enregistrer() const override { return QStringLiteral("Guardar"); }
    QString sectionImprimante() const override { return QStringLiteral("Impresora"); }
    QString aucuneImprimanteConfiguree() const override { return QStringLiteral("Ninguna impresora configurada"); }
    QString imprimanteReseauOuPc() const override { return QStringLiteral("Impresora de red o instalada en este PC"); }
    QString configurerImprimante() const override { return QStringLiteral("Configurar una impresora"); }
    QString changerImprimante() const override { return QStringLiteral("Cambiar de impresora"); }
    QString testerLaConnexion() const override { return QStringLiteral("Probar la conexión"); }
    QString parametresEnregistres() const override { return QStringLiteral("Configuración guardada"); }
    QString cleNonEnregistree(const QString& error) const override { return QStringLiteral("No se ha guardado nada: el almacén de credenciales no puede guardar la clave de seguridad (%1)").arg(error); }
    QString enregistrementImpossible(const QString& error) const override { return QStringLiteral("No se puede guardar: %1").arg(error); }
    // Three arguments filled in one pass: the shop, then the server date and time separated by a
    // space. moduleServeur, moduleDesactive, heuresOuvertureDesactivees and pensezEnregistrer each
    // start with a space, so they can be appended straight after this sentence.
    QString connecteA(const QString& shop, const QString& date, const QString& time) const override { return QStringLiteral("Conectado a %1 (fecha del servidor: %2 %3).").arg(shop, date, time); }
    QString moduleServeur(const QString& name, const QString& version) const override { return QStringLiteral(" Módulo: %1 %2.").arg(name, version); }
    QString moduleDesactive() const override { return QStringLiteral(" Atención: el módulo está desactivado en PrestaShop."); }
    QString heuresOuvertureDesactivees() const override { return QStringLiteral(" Horario de apertura desactivado: pedidos sin hora de recogida."); }
    QString pensezEnregistrer() const override { return QStringLiteral(" No olvide guardar."); }
    QString erreurSon(const QString& error) const override { return QStringLiteral("No se puede reproducir el sonido: %1").arg(error); }
    // joignableWindows and joignableSansEtat report a reachable printer without a status, while
    // connexionOk adds a status text after the dash.
    QString joignableWindows() const override { return QStringLiteral("Impresora accesible (Windows)."); }
    QString joignableSansEtat() const override { return QStringLiteral("Impresora accesible (sin respuesta de estado)."); }
    QString connexionOk(const QString& status) const override { return QStringLiteral("Conexión correcta — %1").arg(status); }
    QString connexionImpossible(const QString& error) const override { return QStringLiteral("No se puede conectar: %1").arg(error); }
    QString imprimanteEnregistree(const QString& name) const override { return QStringLiteral("Impresora «%1» guardada").arg(name); }
    QString retour() const override { return QStringLiteral("Volver"); }

    // Print test screen
    QString touchezConfigurer() const override { return QStringLiteral("Toque «Configurar» para iniciar el asistente"); }
    QString changer() const override { return QStringLiteral("Cambiar"); }
    QString ticketDeCaisse() const override { return QStringLiteral("Tique de caja"); }
    QString imprimerLeTicket() const override { return QStringLiteral("Imprimir el tique"); }
    QString impressionEnCours() const override { return QStringLiteral("Imprimiendo..."); }
    QString pageDeTest() const override { return QStringLiteral("Página de prueba"); }
    QString testerConnexionCourt() const override { return QStringLiteral("Probar conexión"); }
    QString configurezDabord() const override { return QStringLiteral("Configure primero una impresora."); }
    // These four wrap a result label. The Windows and no-status variants add a note in
    // parentheses, etProbleme adds the problem after ", pero:", and succesAvecEtat joins label and
    // status with a dash: etProbleme("Tique impreso", "sin papel") gives "Tique impreso, pero: sin
    // papel".
    QString succesTransmisWindows(const QString& label) const override { return QStringLiteral("%1 (entregado a Windows)").arg(label); }
    QString succesSansEtat(const QString& label) const override { return QStringLiteral("%1 (la impresora no ha devuelto su estado)").arg(label); }
    QString etProbleme(const QString& label, const QString& status) const override { return QStringLiteral("%1, pero: %2").arg(label, status); }
    QString succesAvecEtat(const QString& label, const QString& status) const override { return QStringLiteral("%1 — %2").arg(label, status); }
    // name comes first, then error after a colon and space, both filled in one pass so neither is
    // scanned for placeholders again.
    QString actionErreur(const QString& name, const QString& error) const override { return QStringLiteral("%1: %2").arg(name, error); }
    QString connexionReussie() const override { return QStringLiteral("Conexión correcta"); }
    QString pageTestEnvoyee() const override { return QStringLiteral("Página de prueba enviada"); }
    QString ticketImprimeCourt() const override { return QStringLiteral("Tique impreso"); }
    QString nomTestConnexion() const override { return QStringLiteral("Prueba de conexión"); }
    QString nomImpression() const override { return QStringLiteral("Impresión"); }

    // About screen
    QString versionApplication() const override { return QStringLiteral("Versión 1.2.7"); }
    QString descriptionApplication() const override { return QStringLiteral("Impresión automática de los pedidos de PrestaShop"); }
    QString editeur() const override { return QStringLiteral("Editor"); }
    QString editeurDetail() const override { return QStringLiteral("Editor del módulo PrestaShop, de la aplicación y del software para Windows"); }
    QString siteDetail() const override { return QStringLiteral("Documentación, descargas y asistencia"); }
    QString droitsAuteur() const override { return QStringLiteral("Derechos de autor"); }
    QString mentionDroits() const override { return QStringLiteral("© 2026 Talvenor. Brevalo, su módulo PrestaShop y sus logotipos son propiedad de Talvenor."); }
    QString mentionLicence() const override { return QStringLiteral("Este software se concede bajo licencia a las tiendas que utilizan el módulo Brevalo; queda prohibida toda copia, modificación o redistribución sin el acuerdo escrito de Talvenor."); }
    QString mentionDonnees() const override { return QStringLiteral("Los pedidos y los datos de los clientes quedan entre la tienda y este equipo: Brevalo no los envía a ningún otro servicio."); }
    QString mentionComposants() const override { return QStringLiteral("Brevalo utiliza componentes libres publicados bajo sus propias licencias, cuya lista y textos figuran a continuación."); }
    QString mentionMarques() const override { return QStringLiteral("PrestaShop, Android, iOS y Windows son marcas de sus respectivos propietarios."); }
    QString licencesTiers() const override { return QStringLiteral("Licencias de los componentes de terceros"); }
    QString impossibleOuvrir(const QString& address) const override { return QStringLiteral("No se puede abrir %1").arg(address); }
    QString ticketExemple() const override
    {
        // Adjacent string literals inside QStringLiteral are joined at compile time, so the sample
        // is a single string with \n line breaks and empty lines between blocks. Item lines are
        // padded with spaces so the prices line up in a monospace font; 8.50 plus 4.00 gives the
        // 12.50 on the TOTAL line, and the last line repeats ticketMerci.
        return QStringLiteral("Tienda Brevalo\n"
                              "Pedido n.º BV-20260910-001\n"
                              "Fecha: 10/09/2026 14:32\n"
                              "Recogida: 14:45\n"
                              "Cliente: Lucien Ferrand\n"
                              "\n"
                              "Productos:\n"
                              "1x Pizza Margherita    8.50\n"
                              "2x Coca-Cola           4.00\n"
                              "\n"
                              "TOTAL: 12.50\n"
                              "Pago: Tarjeta\n"
                              "¡Gracias por su pedido!");
    }
};

} // namespace brevalo
