/*
 * Supplies the English wording for each text the TextCatalog interface asks for: shop and printer
 * errors, ticket labels, wizard steps, dashboard, settings and about screens. Most overrides
 * return a fixed literal. The others fill %1, %2 and %3 placeholders with QString::arg from values
 * the caller has already formatted, or pick a form through pluralForm. Some texts are fragments to
 * be joined with others: their prefixes and suffixes carry their own spaces, and short status
 * words are in lower case.
 */
#pragma once

#include "l10n/text_catalog.h"

namespace brevalo {
// Being final, no subclass can replace any of these texts.
class EnglishTexts final : public TextCatalog {
public:
    // The language code "en" is handed to the base, which keeps it alongside these texts.
    EnglishTexts() : TextCatalog(QStringLiteral("en")) {}

    // Shop link
    QString urlBoutiqueNonConfiguree() const override { return QStringLiteral("Shop URL not configured"); }
    QString urlBoutiqueInvalide() const override { return QStringLiteral("Invalid shop URL"); }
    QString cleNonConfiguree() const override { return QStringLiteral("Security key not configured"); }
    QString boutiqueDelaiDepasse() const override { return QStringLiteral("The shop is not responding (timed out)"); }
    // The caller's detail is inserted as is after the colon. For example, "Connection refused"
    // gives "Shop unreachable: Connection refused".
    QString apiInjoignable(const QString& detail) const override { return QStringLiteral("Shop unreachable: %1").arg(detail); }
    QString erreurCertificat() const override { return QStringLiteral("HTTPS certificate error"); }
    QString cleInvalide() const override { return QStringLiteral("Invalid security key"); }
    QString reponseNonJson() const override { return QStringLiteral("Unexpected reply from the shop (wrong shop URL?)"); }
    // The integer overload of arg writes the code in decimal. For example, 404 gives "HTTP error
    // 404 from the shop".
    QString apiErreurHttp(int code) const override { return QStringLiteral("HTTP error %1 from the shop").arg(code); }
    QString reponseInattendue() const override { return QStringLiteral("Unexpected reply from the shop"); }
    QString marquageImpossible() const override { return QStringLiteral("Cannot mark the order as printed"); }
    QString changementEtatRefuse() const override { return QStringLiteral("Status change refused"); }
    QString envoiEmailEchoue() const override { return QStringLiteral("Sending the email failed"); }
    QString ouvertureRefusee() const override { return QStringLiteral("Cannot change whether orders are open"); }
    QString erreurInconnue() const override { return QStringLiteral("Unknown error"); }

    // Printer configuration
    QString connexionBluetooth() const override { return QStringLiteral("Bluetooth"); }
    QString connexionReseau() const override { return QStringLiteral("Network"); }
    QString connexionWindows() const override { return QStringLiteral("Installed on this PC"); }
    // The ellipsis is a single character, not three dots, so it takes one column where the label
    // is measured or cut.
    QString langageStar() const override { return QStringLiteral("STAR (TSP100…)"); }
    QString langageEscPos() const override { return QStringLiteral("Epson and compatible (ESC/POS)"); }
    QString piloteWindows() const override { return QStringLiteral("Windows driver"); }
    QString enregistrementImprimanteImpossible(const QString& emplacement) const override
    {
        // emplacement is inserted between the parentheses exactly as passed. Nothing here checks
        // that it is a path or a key.
        return QStringLiteral("Could not save the printer in the preferences (%1)").arg(emplacement);
    }

    // Ticket
    QString ticketRetrait() const override { return QStringLiteral("PICKUP"); }
    // Ticket labels such as this one are short words without punctuation. Any colon or number next
    // to them comes from whatever builds the ticket, not from here.
    QString ticketCommande() const override { return QStringLiteral("Order"); }
    QString ticketDate() const override { return QStringLiteral("Date"); }
    QString ticketClient() const override { return QStringLiteral("Customer"); }
    QString ticketTelephone() const override { return QStringLiteral("Phone"); }
    // PICKUP, DELIVERY, TOTAL, PAID and BALANCE DUE are written in capitals in the literals
    // themselves. A translation that wants them to stand out on the ticket must capitalise them
    // too.
    QString ticketLivraison() const override { return QStringLiteral("DELIVERY"); }
    QString ticketAucunProduit() const override { return QStringLiteral("(no product)"); }
    QString ticketTotal() const override { return QStringLiteral("TOTAL"); }
    QString ticketReglement() const override { return QStringLiteral("Payment"); }
    QString ticketPaye() const override { return QStringLiteral("PAID"); }
    QString ticketDejaPaye() const override { return QStringLiteral("Already paid"); }
    QString ticketResteAPayer() const override { return QStringLiteral("BALANCE DUE"); }
    QString ticketMerci() const override { return QStringLiteral("Thank you for your order!"); }
    QString ticketIdCommande() const override { return QStringLiteral("Order ID"); }
    QString imageTicketImpossible() const override { return QStringLiteral("Cannot generate the receipt image"); }

    // Printer status
    QString capotOuvert() const override { return QStringLiteral("cover open"); }
    QString plusDePapier() const override { return QStringLiteral("out of paper"); }
    QString horsLigne() const override { return QStringLiteral("offline"); }
    // The trailing space belongs to the prefix, so whatever is appended needs no separator of its
    // own.
    QString problemePrefixe() const override { return QStringLiteral("Problem: "); }
    QString pretePapierBientotEpuise() const override { return QStringLiteral("Ready (paper running low)"); }
    QString prete() const override { return QStringLiteral("Ready"); }

    // Printer link: transports, Windows printers, test page
    QString tcpInjoignable(const QString& host, int port, const QString& detail) const override
    {
        return QStringLiteral("Network printer %1:%2 unreachable (%3). Check the IP address and that the printer is switched on, on the same network.")
            .arg(host, QString::number(port), detail);
    }
    QString tcpDelaiDepasse(const QString& host, int port) const override
    {
        return QStringLiteral("Network printer %1:%2: connection timed out.").arg(host, QString::number(port));
    }
    QString bluetoothAndroidUniquement() const override { return QStringLiteral("Bluetooth is available on Android only"); }
    QString appareilSansNom() const override { return QStringLiteral("Unnamed device"); }
    QString winIntrouvable(const QString& name) const override
    {
        // The printer name is wrapped in escaped double quotes, so a name with spaces still reads
        // as one unit.
        return QStringLiteral("Windows printer \"%1\" not found or not reachable.").arg(name);
    }
    QString winRefuseRaw(const QString& name) const override
    {
        // The quoted words must match the wording of modeCompatibilite ("through the Windows
        // driver"), which this message asks the user to turn on. Changing one without the other
        // leaves the user looking for an option that does not exist.
        return QStringLiteral("The driver for \"%1\" refuses direct (RAW) sending. Turn on the \"through the Windows driver\" compatibility mode.").arg(name);
    }
    QString winEnvoiSpouleurEchoue(const QString& name) const override
    {
        return QStringLiteral("Sending to the Windows spooler failed (\"%1\").").arg(name);
    }
    QString winPiloteRefuse(const QString& name) const override
    {
        return QStringLiteral("The driver for \"%1\" refused to print.").arg(name);
    }
    QString winListeImpossible() const override { return QStringLiteral("Cannot list the Windows printers"); }
    QString winParDefaut() const override { return QStringLiteral("Default"); }
    QString testLangage() const override { return QStringLiteral("Language"); }
    QString testPiloteWindows() const override { return QStringLiteral("Windows driver"); }
    QString testTexteNormal() const override { return QStringLiteral("Normal text"); }
    QString testTexteGras() const override { return QStringLiteral("Bold text"); }
    QString testDoubleTaille() const override { return QStringLiteral("Double size"); }
    // The literal holds accented letters and the euro sign, which QStringLiteral keeps only while
    // this file stays UTF-8 encoded.
    QString testAccents() const override { return QStringLiteral("Accents: é è ê à ç ù ô ï €"); }
    QString testCentre() const override { return QStringLiteral("Centred"); }
    QString testAligneDroite() const override { return QStringLiteral("Right-aligned"); }
    // Describes a line drawn just above it on the test page. conseilLargeur repeats the same
    // check, so the two should be changed together.
    QString testTraitBordABord() const override { return QStringLiteral("The line above should run from one edge of the paper to the other."); }
    QString testImpressionOk() const override { return QStringLiteral("Printing OK!"); }

    // Printer wizard
    QString retourEtape() const override { return QStringLiteral("Back"); }
    // The total of 4 is fixed in the text and matches the four step titles that follow
    // (connection, choice, type and paper, test). Adding or removing a wizard step means changing
    // this number as well.
    QString etapeSur(int n) const override { return QStringLiteral("Step %1 of 4").arg(n); }
    QString etapeConnexion() const override { return QStringLiteral("Connection type"); }
    QString etapeChoix() const override { return QStringLiteral("Choose the printer"); }
    QString etapeTypePapier() const override { return QStringLiteral("Type and paper"); }
    QString etapeTest() const override { return QStringLiteral("Test"); }
    // For example, a name of "Receipt" gives "Current printer: Receipt". The name is inserted
    // without quotes, unlike the Windows printer messages.
    QString imprimanteActuelle(const QString& name) const override { return QStringLiteral("Current printer: %1").arg(name); }
    QString commentBranchee() const override { return QStringLiteral("How is the printer connected?"); }
    QString choixWindowsTitre() const override { return QStringLiteral("Installed on this PC"); }
    // Quoted setting names and example models are plain text. Nothing here links to them.
    QString choixWindowsTexte() const override { return QStringLiteral("USB, network or shared: already listed under \"Printers & scanners\" in Windows (e.g. Epson TM-T20)."); }
    QString choixReseauTitre() const override { return QStringLiteral("Network (Wi-Fi or cable)"); }
    QString choixReseauTexte() const override { return QStringLiteral("The printer has its own IP address on the same network."); }
    QString choixBluetoothTitre() const override { return QStringLiteral("Bluetooth"); }
    QString choixBluetoothTexte() const override { return QStringLiteral("Printer paired with this phone (e.g. STAR TSP143IIIBI)."); }
    QString imprimantesInstallees() const override { return QStringLiteral("Printers installed on this PC"); }
    QString imprimantesReseau() const override { return QStringLiteral("Printers found on the network"); }
    QString imprimantesAppairees() const override { return QStringLiteral("Paired printers"); }
    // The two PINs come from the caller rather than the literal, so the hint follows whatever
    // codes are passed. For example, "0000" and "1234" give "(usual PIN: 0000 or 1234)".
    QString indiceAppairage(const QString& pin1, const QString& pin2) const override { return QStringLiteral("The printer must first be paired in the phone's Bluetooth settings (usual PIN: %1 or %2).").arg(pin1, pin2); }
    // The port number 9100 is written into the text. If the network search looks on another port,
    // this hint must be changed by hand.
    QString indiceReseau() const override { return QStringLiteral("Looking for printers that accept direct printing (port 9100). If yours does not appear, enter its IP address below: it is printed on its self-test page (hold the FEED button while switching on)."); }
    QString rechercheReseau() const override { return QStringLiteral("Searching the network…"); }
    QString rechercheEnCours() const override { return QStringLiteral("Searching…"); }
    QString aucuneImprimanteInstallee() const override { return QStringLiteral("No printer installed in Windows."); }
    QString aucuneImprimanteTrouvee() const override { return QStringLiteral("No printer found automatically."); }
    QString aucunAppareilAppaire() const override { return QStringLiteral("No paired device."); }
    QString relancerRecherche() const override { return QStringLiteral("Search again"); }
    QString ouvrirReglagesBluetooth() const override { return QStringLiteral("Open Bluetooth settings"); }
    QString saisirAdresse() const override { return QStringLiteral("Enter the address manually"); }
    QString adresseIp() const override { return QStringLiteral("IP address"); }
    QString port() const override { return QStringLiteral("Port"); }
    QString utiliserAdresse() const override { return QStringLiteral("Use this address"); }
    // The sample address is only part of the wording. Nothing here uses or checks it.
    QString saisissezAdresse() const override { return QStringLiteral("Enter the printer's IP address (e.g. 192.168.1.50)."); }
    QString typeImprimante() const override { return QStringLiteral("Printer type"); }
    QString typePropose() const override { return QStringLiteral("Suggested from the name; the test will tell you whether it is right."); }
    QString typeEscPosTitre() const override { return QStringLiteral("Epson and compatible (ESC/POS)"); }
    QString typeEscPosTexte() const override { return QStringLiteral("Epson TM, Bixolon, Citizen, Xprinter, Munbyn… — most receipt printers"); }
    QString typeStarTitre() const override { return QStringLiteral("STAR (TSP100 / TSP143)"); }
    QString typeStarTexte() const override { return QStringLiteral("STAR \"graphic\" printers"); }
    QString largeurPapier() const override { return QStringLiteral("Paper width"); }
    // For example, 80 gives "80 mm". essayerPapier below wraps the same number in a suggestion.
    QString papierMm(int mm) const override { return QStringLiteral("%1 mm").arg(mm); }
    // The parenthesised words are the ones quoted by winRefuseRaw, so both must change together.
    QString modeCompatibilite() const override { return QStringLiteral("Compatibility mode (through the Windows driver)"); }
    QString modeCompatibiliteTexte() const override { return QStringLiteral("Use this if direct printing does not work. Cutting and paper length then depend on the driver settings."); }
    QString imprimerPageTest() const override { return QStringLiteral("Print a test page"); }
    QString impressionPageTest() const override { return QStringLiteral("Printing the test page…"); }
    QString pageTestNonEnvoyee() const override { return QStringLiteral("The test page could not be sent"); }
    QString verifierWindows() const override { return QStringLiteral("Check that the printer is switched on and ready in Windows."); }
    QString verifierReseau() const override { return QStringLiteral("Check the IP address, that the printer is switched on and that the device is on the same network."); }
    QString verifierBluetooth() const override { return QStringLiteral("Check that the printer is switched on, paired, within range, and that no other device is connected to it."); }
    QString essayerModeCompatibilite() const override { return QStringLiteral("Try compatibility mode"); }
    QString modifierReglages() const override { return QStringLiteral("Change the settings"); }
    QString choisirAutreImprimante() const override { return QStringLiteral("Choose another printer"); }
    QString transmiseSpouleur() const override { return QStringLiteral("Handed over to the Windows spooler."); }
    QString etatNonRenvoye() const override { return QStringLiteral("The printer did not report its status."); }
    QString imprimanteEtat(const QString& status) const override { return QStringLiteral("Printer: %1").arg(status); }
    QString ticketSortiCorrectement() const override { return QStringLiteral("Did the receipt come out correctly?"); }
    QString ouiEnregistrer() const override { return QStringLiteral("Yes, save this printer"); }
    QString nonRienSorti() const override { return QStringLiteral("No, nothing came out"); }
    QString nonCaracteresBizarres() const override { return QStringLiteral("No, odd characters or an incomplete receipt"); }
    QString nonTropLarge() const override { return QStringLiteral("No, too wide or too narrow"); }
    QString conseilPiloteOuType() const override { return QStringLiteral("The driver may have ignored the direct commands, or the printer type does not match."); }
    QString conseilType() const override { return QStringLiteral("The printer type probably does not match. Also check the paper and the cover."); }
    QString conseilLangage() const override { return QStringLiteral("The printer does not understand this language: try the other type."); }
    QString conseilLargeur() const override { return QStringLiteral("The line on the test page should run from one edge of the paper to the other."); }
    // The label is wrapped in escaped quotes exactly as passed. For example, "Epson and compatible
    // (ESC/POS)" gives "Try "Epson and compatible (ESC/POS)"".
    QString essayerLangage(const QString& label) const override { return QStringLiteral("Try \"%1\"").arg(label); }
    QString essayerCompatibilitePilote() const override { return QStringLiteral("Try compatibility mode (Windows driver)"); }
    QString essayerPapier(int mm) const override { return QStringLiteral("Try %1 mm paper").arg(mm); }

    // Dashboard
    QString totalSuffixe(qint64 count) const override
    {
        // Both forms start with a space so they attach straight to the number, as in "1" + "
        // order" or "3" + " orders". The choice between the two forms is left to the base's
        // pluralForm.
        return pluralForm(count, QStringLiteral(" order"), QStringLiteral(" orders"));
    }

    // Contact links
    QString aucuneAppliPour(const QString& what) const override { return QStringLiteral("No app available for %1 on this device.").arg(what); }
    QString actionAppel() const override { return QStringLiteral("calling"); }
    QString actionEnvoiSms() const override { return QStringLiteral("sending SMS"); }

    // App shell, order card and screensaver
    QString nomApplication() const override { return QStringLiteral("Brevalo"); }
    QString signatureVeille() const override { return QStringLiteral("Brevalo by Talvenor"); }
    QString sloganAccueil() const override { return QStringLiteral("Automatic order printing"); }
    QString imprimer() const override { return QStringLiteral("Print"); }
    QString reimprimer() const override { return QStringLiteral("Reprint"); }
    QString boutonPrete() const override { return QStringLiteral("Ready"); }
    // time is already formatted by the caller. For example, "14:32" gives "Sent 14:32".
    QString envoyeHeure(const QString& time) const override { return QStringLiteral("Sent %1").arg(time); }
    QString envoyerEmailPrete() const override { return QStringLiteral("Send the \"order ready\" email to the customer"); }
    // sentOn sits inside the sentence after the quoted email name. The date format is whatever the
    // caller passes.
    QString emailPreteEnvoyeLe(const QString& sentOn) const override { return QStringLiteral("\"Order ready\" email sent on %1").arg(sentOn); }
    QString appelerClient() const override { return QStringLiteral("Call the customer"); }
    QString libelleSms() const override { return QStringLiteral("SMS"); }
    QString smsCommandePrete() const override { return QStringLiteral("\"Order ready\" SMS"); }
    QString commandeNonLiee() const override { return QStringLiteral("Unlinked order"); }
    QString badgePaye() const override { return QStringLiteral("PAID"); }
    QString resteAPayer() const override { return QStringLiteral("Balance due"); }
    // Starts in lower case, so it reads as a continuation after another amount. For example,
    // "8.50" gives "already paid 8.50".
    QString dejaPaye(const QString& amount) const override { return QStringLiteral("already paid %1").arg(amount); }
    QString colonneProduit() const override { return QStringLiteral("PRODUCT"); }
    QString colonneQuantite() const override { return QStringLiteral("QTY"); }
    QString colonnePrixUnitaire() const override { return QStringLiteral("UNIT PRICE"); }
    QString totalMontant(const QString& total) const override { return QStringLiteral("Total: %1").arg(total); }
    QString etatLibelle() const override { return QStringLiteral("Status:"); }
    QString pretAImprimer() const override { return QStringLiteral("Ready to print…"); }

    // Order desk
    QString changementJour(const QString& date) const override { return QStringLiteral("Day changed: orders of %1.").arg(date); }
    QString changementJourAutreDate(const QString& date) const override { return QStringLiteral("Day changed: you are still viewing %1. Use the calendar to come back to today.").arg(date); }
    // The "#" is part of the literal. A reference that already starts with "#" would appear with
    // two, as in "Order ##…".
    QString impressionCommandeEchouee(const QString& ref, const QString& error) const override { return QStringLiteral("Order #%1 could not be printed: %2. Will try again at the next refresh.").arg(ref, error); }
    // Same "#" rule as impressionCommandeEchouee. description is inserted after "printer:" as a
    // lower-case status.
    QString ticketEnvoyeVerifiez(const QString& ref, const QString& description) const override { return QStringLiteral("Ticket #%1 sent, but printer: %2. Check it and reprint if needed.").arg(ref, description); }
    QString aucuneImprimante() const override { return QStringLiteral("No printer configured"); }
    QString registreImpressionsInutilisable(const QString& file, const QString& error) const override { return QStringLiteral("Print record %1 cannot be used: %2. Orders are still printed, but after a restart some tickets may come out twice.").arg(file, error); }
    // Both file names are inserted as given. The first is the damaged record and the second the
    // name it was moved to.
    QString registreImpressionsEndommage(const QString& file, const QString& aside) const override { return QStringLiteral("Print record %1 was damaged: it was moved aside as %2 and a new record was started. Some tickets already printed may come out again.").arg(file, aside); }
    QString boutiqueNonConfiguree() const override { return QStringLiteral("Shop not configured"); }

    // Dashboard screen, its panels and side menu
    QString commandesDuJour(const QString& date) const override { return QStringLiteral("Today's orders — %1").arg(date); }
    QString commandesDu(const QString& date) const override { return QStringLiteral("Orders of %1").arg(date); }
    QString erreurBoutique(const QString& error) const override { return QStringLiteral("Shop: %1").arg(error); }
    // The customer-facing phrase is quoted with escaped double quotes. fermerAujourdhuiTexte
    // repeats it word for word, so the two should be changed together.
    QString bandeauFermeAujourdhui() const override { return QStringLiteral("Orders closed for today — customers see \"Closed for today, come back tomorrow\". Automatic reopening tomorrow."); }
    QString bandeauAucuneImprimante() const override { return QStringLiteral("No printer configured: orders are not being printed."); }
    QString renseignezBoutique() const override { return QStringLiteral("Enter the shop URL and the security key of the Brevalo module."); }
    QString etatMisAJour(const QString& state) const override { return QStringLiteral("Status updated: %1").arg(state); }
    QString changementEtatImpossible(const QString& error) const override { return QStringLiteral("Cannot change the status: %1").arg(error); }
    QString emailDejaEnvoyeTitre() const override { return QStringLiteral("Email already sent"); }
    // Two placeholders filled in one pass. For example, reference "42" and a date give "…for order
    // #42 was already sent on …".
    QString emailDejaEnvoyeTexte(const QString& reference, const QString& sentOn) const override { return QStringLiteral("The \"order ready\" email for order #%1 was already sent on %2. Send it again?").arg(reference, sentOn); }
    QString annuler() const override { return QStringLiteral("Cancel"); }
    QString renvoyer() const override { return QStringLiteral("Send again"); }
    QString envoyeA(const QString& email, const QString& lang) const override { return QStringLiteral("\"Order ready\" email sent to %1 (%2)").arg(email, lang); }
    QString envoiImpossible(const QString& error) const override { return QStringLiteral("Sending failed: %1").arg(error); }
    QString smsImpossible(const QString& error) const override { return QStringLiteral("SMS failed: %1").arg(error); }
    QString appelImpossible(const QString& error) const override { return QStringLiteral("Call failed: %1").arg(error); }
    QString ticketImprime(const QString& reference) const override { return QStringLiteral("Ticket #%1 printed").arg(reference); }
    QString ticketEnvoyeMaisErreur(const QString& reference, const QString& status) const override { return QStringLiteral("Ticket #%1 sent, but: %2").arg(reference, status); }
    QString impressionImpossible(const QString& error) const override { return QStringLiteral("Printing failed: %1").arg(error); }
    QString fermerAujourdhuiTitre() const override { return QStringLiteral("Close orders for today?"); }
    QString fermerAujourdhuiTexte() const override { return QStringLiteral("Customers will see \"Closed for today, come back tomorrow\" in their own language and will no longer be able to order. Orders will reopen automatically tomorrow."); }
    QString fermerPourAujourdhui() const override { return QStringLiteral("Close for today"); }
    QString commandesRouvertes() const override { return QStringLiteral("Orders reopened"); }
    QString commandesFermeesAujourdhui() const override { return QStringLiteral("Orders closed for today"); }
    QString ouvertureModifImpossible(const QString& error) const override { return QStringLiteral("Cannot change the opening state: %1").arg(error); }
    QString choisirDate() const override { return QStringLiteral("Choose the date"); }
    QString actualiser() const override { return QStringLiteral("Refresh"); }
    QString menu() const override { return QStringLiteral("Menu"); }
    QString ok() const override { return QStringLiteral("OK"); }
    QString rouvrir() const override { return QStringLiteral("Reopen"); }
    QString reessayer() const override { return QStringLiteral("Try again"); }
    // touchezConfigurer quotes this label, so renaming the button means changing that hint too.
    QString configurer() const override { return QStringLiteral("Set up"); }
    QString configuration() const override { return QStringLiteral("Settings"); }
    QString aucuneCommandeJournee() const override { return QStringLiteral("No order for this day."); }
    QString aImprimer() const override { return QStringLiteral("To print"); }
    QString imprimees() const override { return QStringLiteral("Printed"); }
    QString aucuneImprimanteCourt() const override { return QStringLiteral("No printer"); }
    QString impressionAutoDesactivee() const override { return QStringLiteral("Automatic printing off"); }
    QString commandesOuvertes() const override { return QStringLiteral("Orders open"); }
    QString fermeAujourdhui() const override { return QStringLiteral("Closed today"); }
    QString bloquerCommandesAujourdhui() const override { return QStringLiteral("Block or unblock orders for today (automatic reopening tomorrow)"); }
    // The trailing space lets an amount follow directly. For example, "Total: " + "12.50".
    QString totalPrefixe() const override { return QStringLiteral("Total: "); }
    QString testImpression() const override { return QStringLiteral("Print test"); }
    QString aPropos() const override { return QStringLiteral("About"); }
    // The version number is written into this literal and into versionApplication separately, so a
    // new version must change both.
    QString versionMenu() const override { return QStringLiteral("Version 1.2.7 — Talvenor"); }
    QString droitsMenu() const override { return QStringLiteral("© 2026 Talvenor — all rights reserved"); }

    // Settings screen
    QString sectionBoutique() const override { return QStringLiteral("Shop"); }
    QString urlBoutique() const override { return QStringLiteral("Shop URL"); }
    QString aideUrl() const override { return QStringLiteral("E.g. https://www.myshop.com/ or https://www.myshop.com/subfolder/ (shown in the module settings)"); }
    QString cleSecurite() const override { return QStringLiteral("Security key"); }
    QString aideCle() const override { return QStringLiteral("Optional if the URL already contains key=…"); }
    QString actualisationSecondes() const override { return QStringLiteral("Order refresh (seconds)"); }
    // The range and default here are only wording. Nothing in this class enforces 10 to 3600
    // seconds.
    QString aideActualisation() const override { return QStringLiteral("Between 10 and 3600 — 30 recommended"); }
    QString testerBoutique() const override { return QStringLiteral("Test the shop"); }
    QString impressionAuto() const override { return QStringLiteral("Automatic printing"); }
    QString impressionAutoDetail() const override { return QStringLiteral("Automatically prints every new order"); }
    QString sonNouvelleCommande() const override { return QStringLiteral("New order sound"); }
    QString sonNouvelleCommandeDetail() const override { return QStringLiteral("Ring when an order arrives (Windows volume)"); }
    QString testerSon() const override { return QStringLiteral("Test the sound"); }
    QString ecranVeille() const override { return QStringLiteral("Screen saver"); }
    QString ecranVeilleDetail() const override { return QStringLiteral("After a while without activity the logo drifts across the screen; a new order or a touch makes it disappear"); }
    QString veilleApres() const override { return QStringLiteral("Screen saver after (minutes)"); }
    // Like aideActualisation, the 1 to 120 minute range and the default of 5 are text only, and
    // must be kept in line with the limits the settings actually apply.
    QString aideVeille() const override { return QStringLiteral("Between 1 and 120 — 5 by default"); }
    QString demarrerAvecOrdinateur() const override { return QStringLiteral("Start with this computer"); }
    QString demarrerAvecOrdinateurDetail() const override { return QStringLiteral("Brevalo opens by itself when the session starts, for example after a power cut"); }
    QString demarrageAutoImpossible(const QString& error) const override { return QStringLiteral("Cannot set the automatic start: %1").arg(error); }
    QString langue() const override { return QStringLiteral("Language"); }
    QString enregistrer() const override { return QStringLiteral("Save"); }
    QString sectionImprimante() const override { return QStringLiteral("Printer"); }
    QString aucuneImprimanteConfiguree() const override { return QStringLiteral("No printer configured"); }
    QString imprimanteReseauOuPc() const override { return QStringLiteral("Network printer or one installed on this PC"); }
    QString configurerImprimante() const override { return QStringLiteral("Set up a printer"); }
    QString changerImprimante() const override { return QStringLiteral("Change printer"); }
    QString testerLaConnexion() const override { return QStringLiteral("Test the connection"); }
    QString parametresEnregistres() const override { return QStringLiteral("Settings saved"); }
    // error is inserted inside the parentheses at the end. The message states that nothing was
    // saved at all, not just the key.
    QString cleNonEnregistree(const QString& error) const override { return QStringLiteral("Nothing was saved: the credential store cannot keep the security key (%1)").arg(error); }
    QString enregistrementImpossible(const QString& error) const override { return QStringLiteral("Cannot save: %1").arg(error); }
    // Filled in one pass with the shop, the server date and the time. moduleServeur,
    // moduleDesactive, heuresOuvertureDesactivees and pensezEnregistrer all begin with a space, so
    // they can be appended after its closing full stop.
    QString connecteA(const QString& shop, const QString& date, const QString& time) const override { return QStringLiteral("Connected to %1 (server date: %2 %3).").arg(shop, date, time); }
    // For example, a module name and version "x" and "2" give " Module: x 2.", with the leading
    // space as separator.
    QString moduleServeur(const QString& name, const QString& version) const override { return QStringLiteral(" Module: %1 %2.").arg(name, version); }
    QString moduleDesactive() const override { return QStringLiteral(" Warning: the module is disabled in PrestaShop."); }
    QString heuresOuvertureDesactivees() const override { return QStringLiteral(" Opening hours disabled: orders without a pickup time."); }
    QString pensezEnregistrer() const override { return QStringLiteral(" Remember to save."); }
    QString erreurSon(const QString& error) const override { return QStringLiteral("Sound failed: %1").arg(error); }
    QString joignableWindows() const override { return QStringLiteral("Printer reachable (Windows)."); }
    QString joignableSansEtat() const override { return QStringLiteral("Printer reachable (no status reply)."); }
    QString connexionOk(const QString& status) const override { return QStringLiteral("Connection OK — %1").arg(status); }
    QString connexionImpossible(const QString& error) const override { return QStringLiteral("Connection failed: %1").arg(error); }
    QString imprimanteEnregistree(const QString& name) const override { return QStringLiteral("Printer \"%1\" saved").arg(name); }
    QString retour() const override { return QStringLiteral("Back"); }

    // Print test screen
    QString touchezConfigurer() const override { return QStringLiteral("Tap \"Set up\" to start the wizard"); }
    QString changer() const override { return QStringLiteral("Change"); }
    QString ticketDeCaisse() const override { return QStringLiteral("Receipt"); }
    QString imprimerLeTicket() const override { return QStringLiteral("Print the receipt"); }
    QString impressionEnCours() const override { return QStringLiteral("Printing..."); }
    QString pageDeTest() const override { return QStringLiteral("Test page"); }
    QString testerConnexionCourt() const override { return QStringLiteral("Test connection"); }
    QString configurezDabord() const override { return QStringLiteral("Set up a printer first."); }
    // These four wrappers take a label such as pageTestEnvoyee or ticketImprimeCourt. For example,
    // succesAvecEtat("Test page sent", "Ready") gives "Test page sent — Ready", and etProbleme
    // gives "Test page sent, but: cover open".
    QString succesTransmisWindows(const QString& label) const override { return QStringLiteral("%1 (handed over to Windows)").arg(label); }
    QString succesSansEtat(const QString& label) const override { return QStringLiteral("%1 (the printer did not report its status)").arg(label); }
    QString etProbleme(const QString& label, const QString& status) const override { return QStringLiteral("%1, but: %2").arg(label, status); }
    QString succesAvecEtat(const QString& label, const QString& status) const override { return QStringLiteral("%1 — %2").arg(label, status); }
    // name is usually one of nomTestConnexion or nomImpression. For example, "Printing" and
    // "offline" give "Printing: offline".
    QString actionErreur(const QString& name, const QString& error) const override { return QStringLiteral("%1: %2").arg(name, error); }
    QString connexionReussie() const override { return QStringLiteral("Connection OK"); }
    QString pageTestEnvoyee() const override { return QStringLiteral("Test page sent"); }
    QString ticketImprimeCourt() const override { return QStringLiteral("Receipt printed"); }
    QString nomTestConnexion() const override { return QStringLiteral("Connection test"); }
    QString nomImpression() const override { return QStringLiteral("Printing"); }

    // About screen
    QString versionApplication() const override { return QStringLiteral("Version 1.2.7"); }
    QString descriptionApplication() const override { return QStringLiteral("Automatic printing of PrestaShop orders"); }
    QString editeur() const override { return QStringLiteral("Publisher"); }
    QString editeurDetail() const override { return QStringLiteral("Publisher of the PrestaShop module, the app and the Windows software"); }
    QString siteDetail() const override { return QStringLiteral("Documentation, downloads and support"); }
    QString droitsAuteur() const override { return QStringLiteral("Copyright"); }
    QString mentionDroits() const override { return QStringLiteral("© 2026 Talvenor. Brevalo, its PrestaShop module and their logos are the property of Talvenor."); }
    QString mentionLicence() const override { return QStringLiteral("This software is licensed to the shops that use the Brevalo module; any copying, modification or redistribution without Talvenor's written consent is forbidden."); }
    QString mentionDonnees() const override { return QStringLiteral("Orders and customer details stay between the shop and this computer: Brevalo sends them to no other service."); }
    QString mentionComposants() const override { return QStringLiteral("Brevalo uses free software components published under their own licences, listed with their texts below."); }
    QString mentionMarques() const override { return QStringLiteral("PrestaShop, Android, iOS and Windows are trademarks of their respective owners."); }
    QString licencesTiers() const override { return QStringLiteral("Third-party component licences"); }
    // The address is inserted as passed, without quotes.
    QString impossibleOuvrir(const QString& address) const override { return QStringLiteral("Cannot open %1").arg(address); }
    QString ticketExemple() const override
    {
        // The adjacent literals are joined into one by the compiler before QStringLiteral sees
        // them, so the sample is a single string with newline separators. The prices are lined up
        // with spaces, which only hold in a fixed-width font, and the TOTAL is 8.50 + 4.00 =
        // 12.50.
        return QStringLiteral("Brevalo Shop\n"
                              "Order #BV-20260910-001\n"
                              "Date: 10/09/2026 14:32\n"
                              "Pickup: 14:45\n"
                              "Customer: Lucien Ferrand\n"
                              "\n"
                              "Products:\n"
                              "1x Pizza Margherita    8.50\n"
                              "2x Coca-Cola           4.00\n"
                              "\n"
                              "TOTAL: 12.50\n"
                              "Payment: Card\n"
                              "Thank you for your order!");
    }
};

} // namespace brevalo
