// The page's side of Form1, run by the program as it starts: builds the
// controls from the description the program carries, calls the form's
// handlers on their events and carries out what they answer. Nothing of the
// window is decided here.

{
    // The chart is read and decoded while the program compiles.
    const chart = new Image();
    chart.src = '@VELMORA_CHART@';
    chart.decode().catch(() => {});

    Module['onRuntimeInitialized'] = function () {
        'use strict';
        const description = Module['describe']();
        const page = document.getElementById('page');
        const root = document.createElement('main');
        const made = {};
        const initial = {};

        // The form takes the user's decimal separator, from the browser's
        // language. Intl is slow to start, so the form is made once the page has
        // been painted, or at the first click if that comes sooner.
        const separator = () => {
            const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === 'decimal');
            return part ? part.value : '.';
        };
        let form = null;
        const theForm = () => {
            if (!form) {
                form = new Module['Form1'](separator());
                form['Form_Load']();
            }
            return form;
        };

        document.title = description.title;
        root.id = description.name;
        root.setAttribute('aria-label', description.title);
        const client = description.client;
        root.style.width = client.width + 'px';
        root.style.height = client.height + 'px';
        root.style.fontFamily = description.faces.map(face => '"' + face + '"').join(', ') + ', sans-serif';
        root.style.fontWeight = description.weight;

        const boxCaptions = new Set(description.controls.filter(c => c.namedBy).map(c => c.namedBy));
        let firstStop = null;
        const tagOf = c => ({button: 'button', box: 'input', picture: 'img'})[c.kind] ||
            (boxCaptions.has(c.name) ? 'label' : (c.describedBy ? 'output' : 'span'));
        for (const c of description.controls) {
            const element = c.kind === 'picture' ? chart : document.createElement(tagOf(c));
            element.id = c.name;
            const r = c.rect;
            element.style.cssText = 'left:' + r.left + 'px;top:' + r.top + 'px;width:' + r.width + 'px;height:' +
                r.height + 'px' + (c.points ? ';font-size:' + c.points + 'pt' : '');
            if (c.kind === 'button') {
                element.type = 'button';
                element.textContent = c.caption;
            } else if (c.kind === 'box') {
                element.type = 'text';
                element.value = c.caption;
                element.autocomplete = 'off';
                element.spellcheck = false;
            } else if (c.kind === 'picture') {
                element.draggable = false;
                element.alt = description.chartText;
            } else {
                element.textContent = c.caption;
            }
            if (c.namedBy) {
                made[c.namedBy].htmlFor = c.name;
            }
            if (c.describedBy) {
                element.setAttribute('aria-describedby', c.describedBy);
                element.setAttribute('aria-live', 'off');
            }
            if (!firstStop && (c.kind === 'box' || c.kind === 'button')) {
                firstStop = element;
            }
            made[c.name] = element;
            initial[c.name] = c.caption;
            root.append(element);
        }
        page.append(root);

        // On a viewport narrower than the form the whole form is scaled to fit.
        const fit = () => {
            const scale = Math.min(1, document.documentElement.clientWidth / client.width);
            root.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
            page.style.width = client.width * scale + 'px';
            page.style.height = client.height * scale + 'px';
        };
        addEventListener('resize', fit);

        const dialog = document.getElementById('message');
        const announcer = document.getElementById('announce');
        let returnFocus = null;
        let announcing = 0;
        dialog.addEventListener('close', () => {
            if (returnFocus && returnFocus.isConnected) {
                returnFocus.focus();
            }
            returnFocus = null;
        });

        const carryOut = (response, announce) => {
            for (const caption of response.captions) {
                made[caption.label].textContent = caption.text;
            }
            if (response.message) {
                document.getElementById('message-title').textContent = description.title;
                document.getElementById('message-text').textContent = response.message;
                returnFocus = document.activeElement;
                dialog.showModal();
            } else if (announce) {
                // Emptied first, so that the same results are announced again.
                const said = description.results.map(name => {
                    const caption = made[description.controls.find(c => c.name === name).describedBy];
                    return caption.textContent + ' ' + made[name].textContent;
                }).join('; ');
                announcer.textContent = '';
                clearTimeout(announcing);
                announcing = setTimeout(() => { announcer.textContent = said; }, 50);
            }
            if (response.end) {
                // A page cannot close itself: Exit gives the form as it started.
                for (const name in made) {
                    if (made[name].localName === 'input') {
                        made[name].value = initial[name];
                    } else if (made[name].localName !== 'img') {
                        made[name].textContent = initial[name];
                    }
                }
                clearTimeout(announcing);
                announcer.textContent = '';
                form.delete();
                form = null;
                theForm();
                firstStop.focus();
            }
        };

        made[description.calculate].addEventListener('click', () => {
            carryOut(theForm()['Command1_Click'](...description.boxes.map(name => made[name].value)), true);
        });
        made[description.exit].addEventListener('click', () => carryOut(theForm()['Command2_Click'](), false));

        // Fitted and focused just before the first paint, where the page is laid
        // out anyway; the form is made after it.
        requestAnimationFrame(() => {
            fit();
            firstStop.focus({preventScroll: true});
            setTimeout(theForm);
        });
        // What the page's tests wait for.
        document.documentElement.dataset.ready = '';

        // Installed and offline where served over HTTP; from a file it is the page alone.
        if (location.protocol !== 'file:') {
            const manifest = document.createElement('link');
            manifest.rel = 'manifest';
            manifest.href = 'manifest.webmanifest';
            document.head.append(manifest);
            if ('serviceWorker' in navigator) {
                addEventListener('load', () => navigator.serviceWorker.register('sw.js'));
            }
        }
    };
}
