// The page's side of Form1, run as the program's script is read: finds the
// controls the page's markup has from the description, binds the form's
// handlers to their events and carries out what they answer. Nothing of the
// window is decided here. The program itself is compiled and started while the
// page is painted; a click that comes before it is answered once it has.

{
    'use strict';
    const page = document.getElementById('page');
    const root = page.querySelector('main');
    const made = {};
    const initial = {};
    for (const element of root.children) {
        made[element.id] = element;
        initial[element.id] = element.localName === 'input' ? element.value : element.textContent;
    }
    const names = key => root.dataset[key].split(' ');
    const firstStop = root.querySelector('input, button');

    // On a viewport narrower than the form the whole form is scaled to fit.
    // The form's size is read from its markup, not from its layout, which is
    // left to be done once, for the first paint.
    const client = {width: parseFloat(root.style.width), height: parseFloat(root.style.height)};
    const fit = () => {
        const scale = Math.min(1, document.documentElement.clientWidth / client.width);
        root.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
        page.style.width = client.width * scale + 'px';
        page.style.height = client.height * scale + 'px';
    };
    addEventListener('resize', fit);
    // Fitted and focused just before the first paint, where the page is laid
    // out anyway.
    requestAnimationFrame(() => {
        fit();
        firstStop.focus({preventScroll: true});
    });

    // The form takes the user's decimal separator, from the browser's
    // language. Intl is slow to start, so the form is made once the page has
    // been painted, or at the first click if that comes sooner.
    const separator = () => {
        const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === 'decimal');
        return part ? part.value : '.';
    };
    let started = false;
    const waiting = [];
    const whenStarted = task => started ? task() : waiting.push(task);
    let form = null;
    const theForm = () => {
        if (!form) {
            form = new Module['Form1'](separator());
            form['Form_Load']();
        }
        return form;
    };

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
            document.getElementById('message-title').textContent = document.title;
            document.getElementById('message-text').textContent = response.message;
            returnFocus = document.activeElement;
            dialog.showModal();
        } else if (announce) {
            // Emptied first, so that the same results are announced again.
            const said = names('results').map(name => {
                const caption = made[made[name].getAttribute('aria-describedby')];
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

    made[names('calculate')[0]].addEventListener('click', () => {
        // The boxes as they are at the click.
        const texts = names('boxes').map(name => made[name].value);
        whenStarted(() => carryOut(theForm()['Command1_Click'](...texts), true));
    });
    made[names('exit')[0]].addEventListener('click', () => whenStarted(() => carryOut(theForm()['Command2_Click'](), false)));

    // The program, as a data URL in the page, compiled away from the page's
    // thread: a fetch of it is decoded and compiled while the page is painted.
    Module['instantiateWasm'] = (imports, receive) => {
        const url = document.getElementById('program').textContent.trim();
        fetch(url).then(response => response.arrayBuffer())
            .then(bytes => WebAssembly.instantiate(bytes, imports))
            .then(result => receive(result.instance));
        return {};
    };
    Module['onRuntimeInitialized'] = () => {
        started = true;
        waiting.splice(0).forEach(task => task());
        // The form is made after the next paint, unless a click made it.
        requestAnimationFrame(() => setTimeout(theForm));
        performance.mark('velmora-started');
        // What the page's tests wait for.
        document.documentElement.dataset.ready = '';
    };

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
}
